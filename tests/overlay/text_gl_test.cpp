#include "overlay/text.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstring>

#include "app/startup.h"
#include "base/frame_clock.h"
#include "support/gl_support.h"

namespace
{

unsigned char drawn[FrameBytes];
unsigned char expected[FrameBytes];

// A black frame in pixel mode with white text.
void startTextFrame()
{
    startPixelFrame(0.0f);
    glColor3d(1.0, 1.0, 1.0);
}

// Columns of the leftmost and rightmost lit pixel in overlay row band y0..y1; -1 when none is lit.
void litColumns(const unsigned char* frame, int y0, int y1, int& first, int& last)
{
    first = last = -1;
    for (int y = y0; y <= y1; y++)
    {
        for (int x = 0; x < FrameWidth; x++)
        {
            if (pixelAt(frame, x, y)[0] != 0)
            {
                first = (first < 0 || x < first) ? x : first;
                last = x > last ? x : last;
            }
        }
    }
}

// The reference picture of a text whose first glyph cell starts at x: every glyph that starts at
// or right of the window's left edge stands at its own place; a tab takes no room and draws nothing.
void drawGlyphByGlyph(int x, int y, void* font, const char* text)
{
    for (const unsigned char* c = (const unsigned char*)text; *c != 0; c++)
    {
        if (*c == '\t')
        {
            continue;
        }
        if (x >= 0)
        {
            glRasterPos2i(x, y);
            glutBitmapCharacter(font, *c);
        }
        x += glutBitmapWidth(font, *c);
    }
}

enum Placement
{
    PlaceLeft,
    PlaceRight,
    PlaceCentred,
};

void drawPlaced(Placement placement, int x, int y, void* font, const char* text)
{
    switch (placement)
    {
    case PlaceLeft:
        drawText(x, y, font, text);
        break;
    case PlaceRight:
        drawTextRight(x, y, font, text);
        break;
    case PlaceCentred:
        drawTextCentred(x, y, font, text);
        break;
    }
}

} // namespace

TEST(Text, WidthIsTheSumOfTheAdvancesAndATabAddsNothing)
{
    void* const font = GLUT_BITMAP_HELVETICA_12;
    int sum = 0;
    for (const char* c = "Spieler 1"; *c != 0; c++)
    {
        sum += glutBitmapWidth(font, (unsigned char)*c);
    }
    EXPECT_EQ(textWidth(font, "Spieler 1"), sum);
    EXPECT_EQ(textWidth(font, ""), 0);
    EXPECT_EQ(textWidth(font, "ein") % 2, 1);
    EXPECT_EQ(textWidth(font, "Beenden:\t [Q] oder [Esc]"),
              textWidth(font, "Beenden:") + textWidth(font, " [Q] oder [Esc]"));
}

// Each placement puts the first glyph cell where its rule says, and a text that would start left of
// the window loses exactly the glyphs that begin left of the edge while the rest keep their places.
TEST(Text, PlacementsStartWhereTheirRuleSaysAndClipAtTheLeftEdge)
{
    struct Case
    {
        Placement placement;
        int x, y;
        void* font;
        const char* text;
    };
    const Case cases[] = {
        {PlaceLeft, 10, 24, GLUT_BITMAP_HELVETICA_18, "Foul: Weisse Kugel versenkt!"},
        {PlaceLeft, -25, 40, GLUT_BITMAP_HELVETICA_18, "Foul: Weisse Kugel versenkt!"},
        {PlaceLeft, -3, 40, GLUT_BITMAP_HELVETICA_12, "Wide"},
        {PlaceRight, 792, 20, GLUT_BITMAP_HELVETICA_12, "V1.12"},
        {PlaceRight, 30, 100, GLUT_BITMAP_HELVETICA_18, "Spieler 1"},
        // "ein" has an odd width w, so it starts (w + 1) / 2 left of the centre, half a pixel more.
        {PlaceCentred, 400, 300, GLUT_BITMAP_HELVETICA_12, "ein"},
        {PlaceCentred, 400, 300, GLUT_BITMAP_HELVETICA_12, "aus"},
        {PlaceCentred, 5, 200, GLUT_BITMAP_HELVETICA_12, "Tastaturhilfe"},
    };
    for (const Case& c : cases)
    {
        const int width = textWidth(c.font, c.text);
        int start = c.x;
        if (c.placement == PlaceRight)
        {
            start = c.x - width;
        }
        else if (c.placement == PlaceCentred)
        {
            start = c.x - (width + 1) / 2;
        }
        startTextFrame();
        drawPlaced(c.placement, c.x, c.y, c.font, c.text);
        captureFrame(drawn);
        end2D();
        startTextFrame();
        drawGlyphByGlyph(start, c.y, c.font, c.text);
        captureFrame(expected);
        end2D();
        int first = 0;
        int last = 0;
        litColumns(drawn, c.y - 20, c.y + 5, first, last);
        EXPECT_GE(first, 0) << c.text << " at " << c.x << ": nothing drawn";
        EXPECT_EQ(memcmp(drawn, expected, sizeof drawn), 0) << c.text << " at " << c.x;
        if (c.placement == PlaceRight)
        {
            EXPECT_LT(last, c.x) << c.text;
        }
    }
}

TEST(Text, TextEntirelyLeftOfTheWindowDrawsNothing)
{
    startTextFrame();
    drawText(-500, 100, GLUT_BITMAP_HELVETICA_18, "Spieler 2");
    drawTextRight(0, 140, GLUT_BITMAP_HELVETICA_18, "Spieler 2");
    captureFrame(drawn);
    end2D();
    int first = 0;
    int last = 0;
    litColumns(drawn, 0, FrameHeight - 1, first, last);
    EXPECT_EQ(first, -1);
}

// The label before the tab is drawn again one pixel to the right; the description follows the
// label directly, with no room for the tab. A line without a tab is drawn twice in full.
TEST(Text, LabelledTextThickensTheLabelAndLeavesNoGapForTheTab)
{
    struct Case
    {
        int x;
        const char* line;
        const char* label;
        const char* description;
    };
    const Case cases[] = {
        {40, "Beenden:\t [Q] oder [Esc]", "Beenden:", " [Q] oder [Esc]"},
        {-30, "Ansicht wechseln:\t [F1] bis [F5]", "Ansicht wechseln:", " [F1] bis [F5]"},
        {40, "Lageverbesserung", "Lageverbesserung", ""},
    };
    void* const font = GLUT_BITMAP_HELVETICA_12;
    for (const Case& c : cases)
    {
        startTextFrame();
        drawLabelledText(c.x, 58, font, c.line);
        captureFrame(drawn);
        end2D();
        startTextFrame();
        drawGlyphByGlyph(c.x, 58, font, c.label);
        drawGlyphByGlyph(c.x + textWidth(font, c.label), 58, font, c.description);
        drawGlyphByGlyph(c.x + 1, 58, font, c.label);
        captureFrame(expected);
        end2D();
        EXPECT_EQ(memcmp(drawn, expected, sizeof drawn), 0) << c.line;
        startTextFrame();
        drawText(c.x, 58, font, c.line);
        captureFrame(expected);
        end2D();
        EXPECT_NE(memcmp(drawn, expected, sizeof drawn), 0) << c.line << " is not bold";
    }
}

// Pixel mode turns off lighting, texturing and the depth test and maps one unit to one pixel from
// the top-left corner; leaving it restores both matrices and always leaves lighting and the depth
// test on and texturing and blending off, whatever the state was before.
TEST(Text, PixelModeSwitchesStateAndLeavesTheFrameState)
{
    struct Case
    {
        int lighting, depth, texture, blend;
    };
    const Case cases[] = {{1, 1, 0, 0}, {0, 0, 1, 1}, {1, 0, 1, 0}};
    for (const Case& c : cases)
    {
        RenderState render;
        reshapeView(render, FrameWidth, FrameHeight);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(1.0, 2.0, 3.0);
        c.lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
        c.depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        c.texture ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
        c.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        GLdouble projectionBefore[16] = {};
        GLdouble modelViewBefore[16] = {};
        glGetDoublev(GL_PROJECTION_MATRIX, projectionBefore);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelViewBefore);

        begin2D(FrameWidth, FrameHeight);
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        GLdouble m[16] = {};
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        for (int i = 0; i < 16; i++)
        {
            EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0);
        }
        // Pixel (0, 0) is the top-left corner and (800, 600) the bottom-right one in clip space.
        GLdouble p[16] = {};
        glGetDoublev(GL_PROJECTION_MATRIX, p);
        EXPECT_NEAR(p[0] * 0.0 + p[12], -1.0, 1e-6);
        EXPECT_NEAR(p[5] * 0.0 + p[13], 1.0, 1e-6);
        EXPECT_NEAR(p[0] * 800.0 + p[12], 1.0, 1e-6);
        EXPECT_NEAR(p[5] * 600.0 + p[13], -1.0, 1e-6);

        end2D();
        expectFrameState();
        GLdouble projectionAfter[16] = {};
        GLdouble modelViewAfter[16] = {};
        glGetDoublev(GL_PROJECTION_MATRIX, projectionAfter);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelViewAfter);
        EXPECT_EQ(memcmp(projectionBefore, projectionAfter, sizeof projectionAfter), 0);
        EXPECT_EQ(memcmp(modelViewBefore, modelViewAfter, sizeof modelViewAfter), 0);
    }
    glLoadIdentity();
}

// An 8 x 8 atlas of 2 x 2 texels per cell: the top texel row of cell n is (16n + 8, 255, 50) and
// the bottom row (16n + 8, 0, 50). Each icon must show its own cell, upright, on exactly 32 x 32
// pixels, and be front-facing under back-face culling.
TEST(Text, BallIconShowsItsAtlasCellUprightOnThirtyTwoPixels)
{
    unsigned char atlas[8 * 8 * 3] = {};
    for (int row = 0; row < 8; row++)
    {
        for (int column = 0; column < 8; column++)
        {
            const int cell = (row / 2) * 4 + column / 2;
            unsigned char* texel = atlas + (row * 8 + column) * 3;
            texel[0] = (unsigned char)(16 * cell + 8);
            texel[1] = row % 2 == 0 ? 255 : 0;
            texel[2] = 50;
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 8, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, atlas);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    const int numbers[] = {0, 3, 5, 8, 15};
    for (int n : numbers)
    {
        startTextFrame();
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBegin(GL_QUADS);
        drawBallIcon(100, 200, n);
        glEnd();
        captureFrame(drawn);
        end2D();
        const struct
        {
            int x, y;
            int red, green;
        } probes[] = {
            {100, 200, 16 * n + 8, 255},
            {131, 215, 16 * n + 8, 255},
            {100, 216, 16 * n + 8, 0},
            {131, 231, 16 * n + 8, 0},
            {99, 210, 0, 0},
            {132, 210, 0, 0},
            {110, 199, 0, 0},
            {110, 232, 0, 0},
        };
        for (const auto& probe : probes)
        {
            const unsigned char* pixel = pixelAt(drawn, probe.x, probe.y);
            EXPECT_EQ(pixel[0], probe.red) << "ball " << n << " at " << probe.x << "," << probe.y;
            EXPECT_EQ(pixel[1], probe.green) << "ball " << n << " at " << probe.x << "," << probe.y;
        }
    }
    glDeleteTextures(1, &texture);
}
