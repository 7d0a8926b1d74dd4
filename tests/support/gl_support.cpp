#include "support/gl_support.h"

#include <GL/gl.h>

#include "app/startup.h"
#include "base/build_config.h"
#include "overlay/text.h"
#include "support/game_support.h"

RenderState renderState;
FeedbackPolygon feedbackPolygons[FeedbackMaxPolygons];

namespace
{

GLfloat feedbackBuffer[FeedbackFloats];
GLint savedViewport[4];
GLint savedMatrixMode;
GLboolean savedCulling;

// Rows of the rotation from object to eye coordinates, per view.
constexpr double FeedbackRotations[4][3][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
};

} // namespace

// The window's size as a reshape gives it (a fresh game's window is the same size), and the state
// the frame driver leaves between frames.
void startFrame()
{
    reshapeView(renderState, FrameWidth, FrameHeight);
    enterFrameState();
    glLoadIdentity();
}

// What every drawing pass must leave as it found it: the state startFrame enters, row by row so a
// failure names the capability.
void expectFrameState()
{
    for (const FrameSwitch& row : FrameSwitches)
    {
        EXPECT_EQ(glIsEnabled(row.capability), row.enabled) << "capability 0x" << std::hex << row.capability;
    }
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(isInFrameState());
}

// A frame cleared to one grey, in the overlay's pixel mode.
void startPixelFrame(float grey)
{
    startFrame();
    glClearColor(grey, grey, grey, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    begin2D(FrameWidth, FrameHeight);
}

// The whole frame as RGB bytes, rows from the bottom of the window, without padding.
void captureFrame(unsigned char* frame)
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, FrameWidth, FrameHeight, GL_RGB, GL_UNSIGNED_BYTE, frame);
}

// The pixel at overlay position (x, y), y counted from the top.
const unsigned char* pixelAt(const unsigned char* frame, int x, int y)
{
    return frame + ((FrameHeight - 1 - y) * FrameWidth + x) * 3;
}

void DetailRestoringTest::SetUp()
{
    game = clearedGame();
}

void DetailRestoringTest::TearDown()
{
    renderState.detail = BuildConfigs[0].detail;
}

// Viewport, projection and model-view for a view: the identity projection and a model-view that
// scales by `scale` (keep the object inside -1..1) and turns the object as the view says. popView
// restores what pushView changed.
void pushView(FeedbackView view, double scale, bool cull)
{
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    glGetIntegerv(GL_MATRIX_MODE, &savedMatrixMode);
    savedCulling = glIsEnabled(GL_CULL_FACE);
    glViewport(0, 0, FrameWidth, FrameHeight);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    GLdouble matrix[16] = {};
    for (int row = 0; row < 3; row++)
    {
        for (int column = 0; column < 3; column++)
        {
            matrix[4 * column + row] = scale * FeedbackRotations[view][row][column];
        }
    }
    matrix[15] = 1.0;
    glLoadMatrixd(matrix);
    if (cull)
    {
        glEnable(GL_CULL_FACE);
    }
    else
    {
        glDisable(GL_CULL_FACE);
    }
}

void popView()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(savedMatrixMode);
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    if (savedCulling)
    {
        glEnable(GL_CULL_FACE);
    }
    else
    {
        glDisable(GL_CULL_FACE);
    }
}

// Draws through draw() in feedback mode and returns the number of polygons captured. Mesa's
// llvmpipe (22.3) drops from feedback the GL_QUADS that follow GL_TRIANGLES inside one display
// list, although it draws them; count such lists with that in mind.
int captureFeedback(FeedbackView view, double scale, bool cull, void (*draw)())
{
    const double(&rotation)[3][3] = FeedbackRotations[view];
    pushView(view, scale, cull);
    glFeedbackBuffer(FeedbackFloats, GL_3D_COLOR_TEXTURE, feedbackBuffer);
    glRenderMode(GL_FEEDBACK);
    draw();
    const int floats = glRenderMode(GL_RENDER);
    popView();

    int polygons = 0;
    int i = 0;
    constexpr int CornerFloats = 11; // x, y, z, colour, texture s, t, r, q
    while (i < floats && polygons < FeedbackMaxPolygons)
    {
        const int token = (int)feedbackBuffer[i++];
        if (token == GL_PASS_THROUGH_TOKEN)
        {
            i += 1;
            continue;
        }
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
        {
            i += 2 * CornerFloats;
            continue;
        }
        if (token != GL_POLYGON_TOKEN)
        {
            i += CornerFloats;
            continue;
        }
        const int count = (int)feedbackBuffer[i++];
        FeedbackPolygon& polygon = feedbackPolygons[polygons++];
        polygon.count = count < FeedbackMaxCorners ? count : FeedbackMaxCorners;
        for (int k = 0; k < count; k++, i += CornerFloats)
        {
            if (k >= FeedbackMaxCorners)
            {
                continue;
            }
            const GLfloat* v = feedbackBuffer + i;
            const double eye[3] = {v[0] * 2.0 / FrameWidth - 1.0, v[1] * 2.0 / FrameHeight - 1.0,
                                   2.0 * v[2] - 1.0};
            double object[3] = {};
            for (int axis = 0; axis < 3; axis++)
            {
                // The rotation is orthonormal: its transpose undoes it.
                object[axis] =
                    (rotation[0][axis] * eye[0] + rotation[1][axis] * eye[1] + rotation[2][axis] * eye[2]) /
                    scale;
            }
            FeedbackCorner& corner = polygon.corners[k];
            corner = {object[0], object[1], object[2], v[3], v[4], v[5], v[6], v[7] / v[10], v[8] / v[10]};
        }
    }
    return polygons;
}

// Twice the signed area of the polygon's first triangle, as a normal: it points towards the side
// from which the corners run counter-clockwise.
void windingNormal(const FeedbackPolygon& polygon, double normal[3])
{
    const FeedbackCorner& a = polygon.corners[0];
    const FeedbackCorner& b = polygon.corners[1];
    const FeedbackCorner& c = polygon.corners[2];
    const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const double v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    normal[0] = u[1] * v[2] - u[2] * v[1];
    normal[1] = u[2] * v[0] - u[0] * v[2];
    normal[2] = u[0] * v[1] - u[1] * v[0];
}
