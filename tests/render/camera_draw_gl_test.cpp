#include "render/camera_draw.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "controls/camera.h"

namespace
{

// The model-view matrix after applyCamera on the identity, column-major.
void readCamera(const Camera& camera, GLdouble m[16])
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    applyCamera(camera);
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glLoadIdentity();
}

} // namespace

// From 2.7 m above the centre with +y up: x turns round, y stays, and the centre lies 2.7 m ahead.
TEST(CameraDraw, LooksDownFromTheTopView)
{
    Camera camera;
    camera.cameraCurrent = {0.0, 0.0, -2.7, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    updateDrawnPose(camera, 0.004);
    GLdouble m[16] = {};
    readCamera(camera, m);
    const GLdouble expected[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -2.7, 1};
    for (int i = 0; i < 16; i++)
    {
        EXPECT_NEAR(m[i], expected[i], 1e-6) << "element " << i;
    }
}

// With the eye straight above the cue ball and up skywards, the pose's own up lies along the line
// of sight; the drawn camera is still a proper rotation that keeps the picture's previous up and
// puts the cue ball straight ahead.
TEST(CameraDraw, StaysAProperRotationAboveTheCueBall)
{
    // No picture drawn before: the first pose's own up is taken as it is.
    Camera camera;
    camera.cameraDrawn = CameraPose{};
    camera.cameraCurrent = {0.9, 0.0, -0.2, 0.71, 0.0, 0.0, 0.0, 0.0, -1.0};
    updateDrawnPose(camera, 0.004);
    camera.cameraCurrent = {0.71, 0.0, -0.2, 0.71, 0.0, 0.0, 0.0, 0.0, -1.0};
    updateDrawnPose(camera, 0.004);
    GLdouble m[16] = {};
    readCamera(camera, m);
    for (int row = 0; row < 3; row++)
    {
        for (int other = 0; other < 3; other++)
        {
            double product = m[row] * m[other] + m[4 + row] * m[4 + other] + m[8 + row] * m[8 + other];
            EXPECT_NEAR(product, row == other ? 1.0 : 0.0, 1e-6) << row << ", " << other;
        }
    }
    // The screen's y axis (row 1) is the world's -x, the side away from where the eye came from.
    EXPECT_NEAR(m[1], -1.0, 1e-6);
    // The cue ball centre lies 0.2 m straight ahead.
    double x = m[0] * 0.71 + m[12];
    double y = m[1] * 0.71 + m[13];
    double z = m[2] * 0.71 + m[14];
    EXPECT_NEAR(x, 0.0, 1e-6);
    EXPECT_NEAR(y, 0.0, 1e-6);
    EXPECT_NEAR(z, -0.2, 1e-6);
}
