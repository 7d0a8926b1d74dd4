#include "render/ball_mesh.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "base/build_config.h"
#include "render/sphere_mesh.h"
#include "support/game_support.h"
#include "support/gl_support.h"

namespace
{

constexpr double Radius = 0.0305;
constexpr double Scale = 30.0; // the ball fills most of the unit cube

class BallMesh : public DetailRestoringTest
{
  protected:
};

} // namespace

// The list holds 20 * 4^depth triangles at the ball radius, each counter-clockwise from outside,
// exactly as generated; no triangle interpolates s across the wrap, and the caps take one texel.
TEST_F(BallMesh, ListHoldsTheSubdividedSphereOfTheDetailLevel)
{
    struct LevelCase
    {
        DetailLevel detail;
        int triangles;
    };
    const LevelCase cases[] = {
        {DetailLevel::Low, 320}, {DetailLevel::Medium, 1280}, {DetailLevel::High, 5120}};
    for (const LevelCase& c : cases)
    {
        detailLevel = c.detail;
        buildBallList();
        ASSERT_TRUE(glIsList(ballList));
        const int level = (int)c.detail;
        ASSERT_EQ(captureFeedback(ViewFront, Scale, false, drawBall), c.triangles) << level;
        ASSERT_EQ(sphereCornerCount, 3 * c.triangles) << level;
        int culledAway = 0;
        for (int i = 0; i < c.triangles; i++)
        {
            const FeedbackPolygon& triangle = feedbackPolygons[i];
            ASSERT_EQ(triangle.count, 3);
            double normal[3];
            windingNormal(triangle, normal);
            double outward = 0.0;
            double sMin = 9.0, sMax = -9.0;
            bool cap = false;
            for (int k = 0; k < 3; k++)
            {
                const FeedbackCorner& corner = triangle.corners[k];
                const SphereCorner& made = sphereCorners[3 * i + k];
                ASSERT_NEAR(std::sqrt(corner.x * corner.x + corner.y * corner.y + corner.z * corner.z),
                            Radius, 1e-6)
                    << level << " " << i;
                ASSERT_NEAR(corner.x, made.x, 1e-6) << level << " " << i;
                ASSERT_NEAR(corner.z, made.z, 1e-6) << level << " " << i;
                ASSERT_NEAR(corner.s, made.s, 1e-6) << level << " " << i;
                ASSERT_NEAR(corner.t, made.t, 1e-6) << level << " " << i;
                outward += normal[0] * corner.x + normal[1] * corner.y + normal[2] * corner.z;
                sMin = std::fmin(sMin, corner.s);
                sMax = std::fmax(sMax, corner.s);
                cap = cap || std::fabs(corner.z) > 0.8 * Radius + 1e-6;
            }
            ASSERT_GT(outward, 0.0) << level << " " << i;
            ASSERT_LT(sMax - sMin, 0.25) << level << " " << i;
            if (cap)
            {
                for (int k = 0; k < 3; k++)
                {
                    ASSERT_EQ(triangle.corners[k].s, 0.0) << level << " " << i;
                    ASSERT_EQ(triangle.corners[k].t, 0.0) << level << " " << i;
                }
            }
            culledAway += normal[2] <= 0.0 ? 1 : 0;
        }
        // Seen from +z with back faces culled, exactly the triangles that face +z remain.
        EXPECT_EQ(captureFeedback(ViewFront, Scale, true, drawBall), c.triangles - culledAway) << level;
    }
}

// The list carries geometry only: the caller's colour and switches survive it.
TEST_F(BallMesh, ListSetsNoColourOrCapability)
{
    detailLevel = DetailLevel::Low;
    buildBallList();
    glColor4ub(10, 20, 30, 40);
    glEnable(GL_TEXTURE_2D);
    drawBall();
    GLfloat color[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ(std::lround(color[0] * 255.0f), 10);
    EXPECT_EQ(std::lround(color[3] * 255.0f), 40);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDisable(GL_TEXTURE_2D);
}
