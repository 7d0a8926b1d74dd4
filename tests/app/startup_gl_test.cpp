#include "app/startup.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "base/frame_clock.h"

namespace
{

struct ReshapeCase
{
    int width, height;
    int storedHeight;
    double aspect;
};

} // namespace

// gluPerspective puts f / aspect in element (0, 0) and f in (1, 1), with f = cot(22.5 degrees).
TEST(Startup, ReshapeFollowsTheWindowAndNeverDividesByZero)
{
    const ReshapeCase cases[] = {{800, 600, 600, 800.0 / 600.0}, {640, 0, 1, 640.0}, {1600, 1200, 1200, 4.0 / 3.0}};
    for (const ReshapeCase& c : cases)
    {
        onReshape(c.width, c.height);
        EXPECT_EQ(windowWidth, c.width);
        EXPECT_EQ(windowHeight, c.storedHeight);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_PROJECTION);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.storedHeight);
        GLdouble projection[16] = {};
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        EXPECT_NEAR(projection[5] / projection[0], c.aspect, 1e-6 * c.aspect);
        // Near 0.05 and far 10: element (2, 2) is -(far + near) / (far - near); GL keeps floats.
        EXPECT_NEAR(projection[10], -(10.0 + 0.05) / (10.0 - 0.05), 1e-6);
    }
    onReshape(800, 600);
    glMatrixMode(GL_MODELVIEW);
}
