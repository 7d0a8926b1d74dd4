#include "render/ball_mesh.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/startup.h"
#include "render/gl_state.h"
#include "render/texture_images.h"
#include "render/textures.h"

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

unsigned char wholeFrame[FrameBytes];
unsigned char sentFrame[FrameBytes];

// A random rotation: Rodrigues' formula about a random axis by a random angle, as rows.
void randomRotation(Random& random, double rows[3][3])
{
    double axis[3] = {randomUnit(random) - 0.5, randomUnit(random) - 0.5, randomUnit(random) - 0.5};
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    for (double& v : axis)
    {
        v /= length;
    }
    const double angle = 6.283185307179586 * randomUnit(random);
    const double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
    const double x = axis[0], y = axis[1], z = axis[2];
    const double r[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                            {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                            {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
    std::memcpy(rows, r, sizeof(r));
}

// One ball under the game's projection: a random turn, at a random depth and place on the screen
// (some half outside it), lit, textured or see-through as in the scene.
struct BallView
{
    double rows[3][3];
    double x, y, z;
    bool blended;
};

BallView randomBallView(Random& random, double nearest, double farthest)
{
    BallView view = {};
    randomRotation(random, view.rows);
    // Depths spread evenly in 1 / depth, so that small and large images are about equally common.
    const double inverse = 1.0 / farthest + randomUnit(random) * (1.0 / nearest - 1.0 / farthest);
    view.z = -1.0 / inverse;
    // gluPerspective(45, 4 / 3): the screen's edge lies at 0.414 |z| vertically, 0.552 across.
    view.x = (randomUnit(random) * 2.4 - 1.2) * 0.552 * -view.z;
    view.y = (randomUnit(random) * 2.4 - 1.2) * 0.414 * -view.z;
    view.blended = randomUnit(random) < 0.25;
    return view;
}

// Returns the triangles the draw sent.
int drawBallView(const BallView& view, int (*draw)(const BallGeometry&))
{
    glClearColor(0.1f, 0.2f, 0.3f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    double m[16] = {};
    for (int row = 0; row < 3; row++)
    {
        for (int column = 0; column < 3; column++)
        {
            m[4 * column + row] = view.rows[row][column];
        }
    }
    m[12] = view.x;
    m[13] = view.y;
    m[14] = view.z;
    m[15] = 1.0;
    glLoadMatrixd(m);
    if (view.blended)
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4ub(255, 0, 0, 128);
    }
    else
    {
        glEnable(GL_TEXTURE_2D);
        glColor4ub(255, 255, 255, 0);
    }
    const int sent = draw(renderState.ballMesh);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    return sent;
}

void drawTestBall()
{
    drawBall(renderState.ballMesh);
}

} // namespace

// The mesh holds 20 * 4^depth triangles at the ball radius, each counter-clockwise from outside,
// exactly as generated; no triangle interpolates s across the wrap, and the caps take one texel.
TEST_F(BallMesh, MeshHoldsTheSubdividedSphereOfTheDetailLevel)
{
    struct LevelCase
    {
        DetailLevel detail;
        int depth; // of the subdivision
        int triangles;
    };
    const LevelCase cases[] = {
        {DetailLevel::Low, 2, 320}, {DetailLevel::Medium, 3, 1280}, {DetailLevel::High, 4, 5120}};
    SphereCorners sphere;
    for (const LevelCase& c : cases)
    {
        renderState.detail = c.detail;
        buildBallMesh(renderState.ballMesh, renderState.detail);
        const int level = (int)c.detail;
        ASSERT_EQ(captureFeedback(ViewFront, Scale, false, drawTestBall), c.triangles) << level;
        buildSphere(sphere, Radius, c.depth);
        ASSERT_EQ(sphere.count, 3 * c.triangles) << level;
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
                const SphereCorner& made = sphere.corners[3 * i + k];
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
        EXPECT_EQ(captureFeedback(ViewFront, Scale, true, drawTestBall), c.triangles - culledAway) << level;
    }
}

// The mesh carries geometry only: the caller's colour and switches survive it.
TEST_F(BallMesh, DrawingSetsNoColourOrCapability)
{
    renderState.detail = DetailLevel::Low;
    buildBallMesh(renderState.ballMesh, renderState.detail);
    glColor4ub(10, 20, 30, 40);
    glEnable(GL_TEXTURE_2D);
    drawBall(renderState.ballMesh);
    GLfloat color[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ(std::lround(color[0] * 255.0f), 10);
    EXPECT_EQ(std::lround(color[3] * 255.0f), 40);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDisable(GL_TEXTURE_2D);
}

// Under the game's perspective, with back faces culled, the ball drawn without the triangles it
// leaves out gives the very pixels of the whole mesh: from far away, where triangles are smaller
// than a pixel and the rounding of their corners matters most, to a hand's breadth from the eye;
// at every detail level, opaque and see-through. And it does leave out a good part of the mesh.
TEST_F(BallMesh, LeavesOutOnlyWhatTheCullingDiscardsPixelForPixel)
{
    struct DepthCase
    {
        const char* name;
        double nearest, farthest; // metres in front of the eye
        double leastShareLeftOut;
    };
    const DepthCase depths[] = {
        {.name = "near", .nearest = 0.09, .farthest = 0.5, .leastShareLeftOut = 0.3},
        {.name = "table", .nearest = 0.5, .farthest = 3.0, .leastShareLeftOut = 0.3},
        {.name = "far", .nearest = 3.0, .farthest = 9.9, .leastShareLeftOut = 0.05},
    };
    const DetailLevel levels[] = {DetailLevel::Low, DetailLevel::Medium, DetailLevel::High};
    for (DetailLevel level : levels)
    {
        renderState.detail = level;
        initGraphics(renderState);
        buildBallMesh(renderState.ballMesh, renderState.detail);
        buildTextures(renderState.textures, renderState.detail);
        startFrame();
        glBindTexture(GL_TEXTURE_2D, renderState.textures[TexBall + 8]);
        setSpecular(1.0f, 128);
        for (const DepthCase& depth : depths)
        {
            SCOPED_TRACE(testing::Message() << "detail " << (int)level << ", " << depth.name);
            long whole = 0;
            long sent = 0;
            for (int i = 0; i < 40; i++)
            {
                const BallView view = randomBallView(game.random, depth.nearest, depth.farthest);
                whole += drawBallView(view, drawWholeBall);
                captureFrame(wholeFrame);
                sent += drawBallView(view, drawBall);
                captureFrame(sentFrame);
                ASSERT_EQ(std::memcmp(wholeFrame, sentFrame, FrameBytes), 0)
                    << "view " << i << " at " << view.x << ", " << view.y << ", " << view.z;
            }
            EXPECT_LE(sent, whole * (1.0 - depth.leastShareLeftOut));
        }
    }
    glLoadIdentity();
}

// Where the reasoning about the eye does not hold, every triangle goes to GL: culling off, front
// faces culled, or an orthographic projection.
TEST_F(BallMesh, SendsTheWholeMeshWhereItCannotJudge)
{
    renderState.detail = DetailLevel::Low;
    buildBallMesh(renderState.ballMesh, renderState.detail);
    startFrame();
    glLoadIdentity();
    glTranslated(0.0, 0.0, -1.0);
    const BallGeometry& ball = renderState.ballMesh;
    ASSERT_LT(drawBall(ball), ball.triangleCount);
    glDisable(GL_CULL_FACE);
    EXPECT_EQ(drawBall(ball), ball.triangleCount);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    EXPECT_EQ(drawBall(ball), ball.triangleCount);
    glCullFace(GL_BACK);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -2.0, 2.0);
    glMatrixMode(GL_MODELVIEW);
    EXPECT_EQ(drawBall(ball), ball.triangleCount);
    glLoadIdentity();
}
