#include "overlay/text.h"

#include <GL/freeglut.h>

namespace
{

constexpr double BallIconCell = 0.25; // texture units, side of one cell of the 4 x 4 icon atlas
constexpr int BallIconColumns = 4;    // atlas cells per row

// The help lines separate label and description with a tab that must take no room. freeglut gives
// the control characters the advance of a blank, so the tab is kept out of GLUT altogether.
int glyphWidth(void* font, unsigned char c)
{
    return c == (unsigned char)LabelEnd ? 0 : glutBitmapWidth(font, c);
}

// Draws text up to (not including) the first occurrence of stop or the terminating zero. A raster
// position left of the window would be invalid and GL would drop the whole string, so the glyphs that
// start left of the edge are stepped over by moving the raster position past them one at a time.
void drawUpTo(int x, int y, void* font, const char* text, char stop)
{
    const unsigned char* c = (const unsigned char*)text;
    const unsigned char end = (unsigned char)stop;
    glRasterPos2i(x, y);
    while (*c != 0 && *c != end && x < 0)
    {
        x += glyphWidth(font, *c);
        glRasterPos2i(x, y);
        c++;
    }
    for (; *c != 0 && *c != end; c++)
    {
        if (*c != (unsigned char)LabelEnd)
        {
            glutBitmapCharacter(font, *c);
        }
    }
}

} // namespace

void begin2D(int windowWidth, int windowHeight)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Top 0 and bottom windowHeight turn y downwards, one unit per pixel.
    glOrtho(0.0, windowWidth, windowHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

// Leaves the state every frame starts from, whatever the overlay switched in between.
void end2D()
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void drawText(int x, int y, void* font, const char* text)
{
    drawUpTo(x, y, font, text, 0);
}

// The label before the tab is drawn a second time one pixel to the right, which reads as bold.
void drawLabelledText(int x, int y, void* font, const char* text)
{
    drawUpTo(x, y, font, text, 0);
    drawUpTo(x + 1, y, font, text, LabelEnd);
}

int textWidth(void* font, const char* text)
{
    int width = 0;
    for (const unsigned char* c = (const unsigned char*)text; *c != 0; c++)
    {
        width += glyphWidth(font, *c);
    }
    return width;
}

void drawTextRight(int x, int y, void* font, const char* text)
{
    drawText(x - textWidth(font, text), y, font, text);
}

void drawTextCentred(int x, int y, void* font, const char* text)
{
    drawText(x - (textWidth(font, text) + 1) / 2, y, font, text);
}

// Cell n of the atlas lies in column n mod 4 and row n div 4; texture row v maps to the icon's top
// edge. Must be called inside glBegin(GL_QUADS) with the atlas bound. The corners carry a z of 0
// like the ball shadows' corners: with the same vertex layout llvmpipe reuses the vertex stage it
// compiled for the shadows instead of compiling one more before the first frame.
void drawBallIcon(int x, int y, int number)
{
    const double u = BallIconCell * (number % BallIconColumns);
    const double v = BallIconCell * (number / BallIconColumns);
    glTexCoord2d(u, v);
    glVertex3i(x, y, 0);
    glTexCoord2d(u, v + BallIconCell);
    glVertex3i(x, y + BallIconSize, 0);
    glTexCoord2d(u + BallIconCell, v + BallIconCell);
    glVertex3i(x + BallIconSize, y + BallIconSize, 0);
    glTexCoord2d(u + BallIconCell, v);
    glVertex3i(x + BallIconSize, y, 0);
}
