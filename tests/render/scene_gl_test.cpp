#include "render/scene.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/build_config.h"
#include "controls/camera.h"
#include "match/match_state.h"
#include "match/shot.h"
#include "physics/world.h"
#include "render/ball_mesh.h"
#include "render/camera_draw.h"
#include "render/gl_state.h"
#include "render/table_model.h"
#include "render/textures.h"
#include "support/game_support.h"
#include "support/gl_support.h"

namespace
{

constexpr double R = BallRadius;

unsigned char frame[FrameBytes];

struct Pixel
{
    int r, g, b;
};

// Straight down on the table centre with +y up on the screen, as the game starts.
constexpr CameraPose TopView = {0.0, 0.0, -2.7, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0};

// From 45 degrees above, on the +x side of the point looked at: the cloth just in front of a ball
// lying there is visible, where its shadow is darkest.
CameraPose obliqueViewOf(double x, double y)
{
    return {x + 0.5, y, -0.5, x, y, 0.0, 0.0, 0.0, -1.0};
}

// The scene's resources at the window build's detail, built once for the suite as at start-up.
class Scene : public DetailRestoringTest
{
  protected:
    static void SetUpTestSuite()
    {
        renderState.detail = DetailLevel::Medium;
        initGraphics(renderState);
        buildBallMesh(renderState.ballMesh, renderState.detail);
        buildTextures(renderState.textures, renderState.detail);
        buildTableLists(renderState);
    }

    // The GL state every frame starts from, and a cleared game seen from above at clock 10 s.
    void SetUp() override
    {
        renderState.detail = DetailLevel::Medium;
        initGraphics(renderState);
        DetailRestoringTest::SetUp();
        game.clock.clockNow = 10.0;
        game.camera.cameraDrawn = TopView;
        startFrame();
        glDepthMask(GL_TRUE);
    }

    void render()
    {
        drawScene(game, renderState);
        captureFrame(frame);
    }

    // The matrices and viewport through which the scene sees the world with the drawn camera.
    void readCameraMatrices(GLdouble modelView[16], GLdouble projection[16], GLint viewport[4])
    {
        glPushMatrix();
        glLoadIdentity();
        applyCamera(game.camera);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        glPopMatrix();
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }

    // The window pixel (origin bottom left) on which the world point (x, y, z) lands.
    void project(double x, double y, double z, int& column, int& row)
    {
        GLdouble modelView[16] = {};
        GLdouble projection[16] = {};
        GLint viewport[4] = {};
        readCameraMatrices(modelView, projection, viewport);
        GLdouble wx = 0.0;
        GLdouble wy = 0.0;
        GLdouble wz = 0.0;
        gluProject(x, y, z, modelView, projection, viewport, &wx, &wy, &wz);
        column = (int)std::floor(wx);
        row = (int)std::floor(wy);
    }

    static Pixel at(int column, int row)
    {
        const unsigned char* p = frame + (row * FrameWidth + column) * 3;
        return {p[0], p[1], p[2]};
    }

    // The colour drawn at a world point in the last rendered frame.
    Pixel seen(double x, double y, double z)
    {
        int column = 0;
        int row = 0;
        project(x, y, z, column, row);
        return at(column, row);
    }

    // The highest red value in the 3 x 3 pixels around a world point: thin lines may fall on either
    // side of a pixel boundary.
    int reddestAround(double x, double y, double z)
    {
        int column = 0;
        int row = 0;
        project(x, y, z, column, row);
        int reddest = 0;
        for (int dy = -1; dy <= 1; dy++)
        {
            for (int dx = -1; dx <= 1; dx++)
            {
                const int red = at(column + dx, row + dy).r;
                reddest = red > reddest ? red : reddest;
            }
        }
        return reddest;
    }

    // The world z of the nearest surface drawn at the pixel of the world point (x, y, 0), from the
    // depth buffer of the last frame.
    double surfaceZ(double x, double y)
    {
        int column = 0;
        int row = 0;
        project(x, y, 0.0, column, row);
        GLfloat depth = 0.0f;
        glReadPixels(column, row, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        GLdouble modelView[16] = {};
        GLdouble projection[16] = {};
        GLint viewport[4] = {};
        readCameraMatrices(modelView, projection, viewport);
        GLdouble wx = 0.0;
        GLdouble wy = 0.0;
        GLdouble wz = 0.0;
        gluUnProject(column + 0.5, row + 0.5, depth, modelView, projection, viewport, &wx, &wy, &wz);
        return wz;
    }
};

} // namespace

// Whatever the scene drew, it leaves the state it found: lighting and depth on, texturing,
// blending and texture generation off, depth writes on, the model-view identity with its stack as it
// was; at both kinds of shadow.
TEST_F(Scene, LeavesTheGlStateItFound)
{
    struct Case
    {
        DetailLevel detail;
        int phase;
        int aimHelp, velocities;
        double sinceShot;
    };
    const Case cases[] = {
        {DetailLevel::Medium, PhaseAiming, 1, 1, 100.0}, {DetailLevel::Medium, PhasePlacing, 0, 0, 0.5},
        {DetailLevel::Medium, PhaseRolling, 1, 1, 0.2},  {DetailLevel::Medium, PhaseGameOver, 0, 0, 100.0},
        {DetailLevel::Low, PhaseAiming, 1, 1, 100.0},    {DetailLevel::Low, PhaseRolling, 0, 1, 0.5},
        {DetailLevel::Low, PhasePlacing, 0, 0, 100.0},
    };
    for (const Case& c : cases)
    {
        renderState.detail = c.detail;
        game = clearedGame();
        game.clock.clockNow = 10.0;
        game.camera.cameraDrawn = TopView;
        spreadBalls(game.world);
        game.world.balls[0].onTable = c.phase != PhasePlacing;
        game.world.balls[5].vx = 0.5;
        game.world.balls[6].falling = 1;
        game.world.balls[6].fallProgress = 0.4;
        game.match.targetPocket[0] = 3;
        game.match.gamePhase = c.phase;
        game.keys.showAimHelp = c.aimHelp;
        game.keys.showVelocities = c.velocities;
        game.shot.shotTime = game.clock.clockNow - c.sinceShot;
        game.shot.aimOriginX = game.world.balls[0].x;
        game.shot.aimOriginY = game.world.balls[0].y;
        game.shot.shotPower = 2.0;
        GLint depthBefore = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);

        render();

        const char* what = c.detail == DetailLevel::Low ? "Low" : "Medium";
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << what << " phase " << c.phase;
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << what << " phase " << c.phase;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << what << " phase " << c.phase;
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << what << " phase " << c.phase;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S)) << what << " phase " << c.phase;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T)) << what << " phase " << c.phase;
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_TRUE(depthWrites) << what << " phase " << c.phase;
        GLint mode = 0;
        GLint depthAfter = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        EXPECT_EQ(mode, GL_MODELVIEW);
        EXPECT_EQ(depthAfter, depthBefore) << what << " phase " << c.phase;
        GLdouble m[16] = {};
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        for (int i = 0; i < 16; i++)
        {
            EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0) << what << " phase " << c.phase;
        }
    }
}

// The cue ball in hand is its only image: half see-through, white on an allowed spot, red on a
// forbidden one. The cloth's red is 0 everywhere.
TEST_F(Scene, CueBallInHandIsWhiteWhereAllowedAndRedWhereNot)
{
    placeBall(game.world, 0, 0.3, 0.2);
    game.world.balls[0].onTable = 0;
    game.match.gamePhase = PhaseGameOver;
    render();
    const Pixel cloth = seen(0.3, 0.2, -R);
    EXPECT_EQ(cloth.r, 0);

    game.match.gamePhase = PhasePlacing;
    game.shot.placementValid = 1;
    render();
    const Pixel white = seen(0.3, 0.2, -R);
    EXPECT_GT(white.r, 100);
    EXPECT_GT(white.b, cloth.b + 60);
    EXPECT_GT(white.g, cloth.g + 30);
    // Half see-through: the cloth's green still shows beside the white.
    EXPECT_LT(white.r, 200);

    game.shot.placementValid = 0;
    render();
    const Pixel red = seen(0.3, 0.2, -R);
    EXPECT_GT(red.r, 100);
    EXPECT_LT(red.r, 200);
    EXPECT_LT(red.g, cloth.g);
    EXPECT_LT(red.b, cloth.b);
}

// The cue ball is untextured and white; the others wear their textures, turned with the ball: the
// pole of a stripe ball is white, its band is the ball's colour. A ball halfway into its pocket
// is drawn a radius lower and darkened to a grey level of a quarter.
TEST_F(Scene, BallsShowTheirTexturesOrientationAndSinking)
{
    // A quarter turn about y brings the ball's equator, where the stripe runs, to the top.
    const double quarterTurnAboutY[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    struct Case
    {
        int number;
        bool turned;
        double fall; // fallProgress of a falling ball; 0 = rolling
        bool yellow; // else white
    };
    const Case cases[] = {
        {0, false, 0.0, false},
        {1, false, 0.0, true},
        {9, false, 0.0, false},
        {9, true, 0.0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ball " << c.number);
        clearTable(game.world);
        placeBall(game.world, c.number, -0.4, 0.3);
        if (c.turned)
        {
            for (int i = 0; i < 16; i++)
            {
                game.world.balls[c.number].orientation[i] = quarterTurnAboutY[i];
            }
        }
        render();
        const Pixel top = seen(-0.4, 0.3, -R);
        EXPECT_GT(top.r, 150);
        EXPECT_GT(top.g, 150);
        if (c.yellow)
        {
            EXPECT_LT(top.b, 40);
        }
        else
        {
            EXPECT_GT(top.b, 150);
        }
    }

    // The grey level (1 - fallProgress)^2 scales the lit colour before it saturates: from 0.5 to
    // 0.75 the ball gets four times darker.
    clearTable(game.world);
    placeBall(game.world, 1, -0.4, 0.3);
    render();
    EXPECT_NEAR(surfaceZ(-0.4, 0.3), -R, 0.001);
    game.world.balls[1].falling = 1;
    game.world.balls[1].fallProgress = 0.5;
    render();
    const Pixel half = seen(-0.4, 0.3, 0.0);
    EXPECT_NEAR(surfaceZ(-0.4, 0.3), 0.0, 0.001);
    game.world.balls[1].fallProgress = 0.75;
    render();
    const Pixel threeQuarters = seen(-0.4, 0.3, 0.5 * R);
    EXPECT_NEAR(surfaceZ(-0.4, 0.3), 0.5 * R, 0.001);
    ASSERT_LT(half.r, 250);
    EXPECT_NEAR((double)half.r / threeQuarters.r, 4.0, 0.6);
    EXPECT_LT(half.b, 10);
}

// Seen from 45 degrees, the cloth just in front of a ball is darkened by its shadow: the soft
// texture reaches past the ball's radius, the flat disk of Low detail stops at it. Cloth two
// radii away is untouched.
TEST_F(Scene, ShadowsDarkenTheClothBesideEachBall)
{
    struct Case
    {
        DetailLevel detail;
        double distance; // from the ball's centre towards the eye, in ball radii
        bool darker;
    };
    const Case cases[] = {
        {DetailLevel::Medium, 0.6, true},  {DetailLevel::Medium, 1.15, true},
        {DetailLevel::Medium, 2.0, false}, {DetailLevel::Low, 0.6, true},
        {DetailLevel::Low, 1.15, false},   {DetailLevel::Low, 2.0, false},
    };
    const double x = -0.5;
    const double y = 0.2;
    for (const Case& c : cases)
    {
        renderState.detail = c.detail;
        game.camera.cameraDrawn = obliqueViewOf(x, y);
        const double clothX = x + c.distance * R;
        clearTable(game.world);
        render();
        const Pixel bare = seen(clothX, y, R);
        placeBall(game.world, 1, x, y);
        render();
        const Pixel shaded = seen(clothX, y, R);
        const char* what = c.detail == DetailLevel::Low ? "Low" : "Medium";
        if (c.darker)
        {
            EXPECT_LT(shaded.g, bare.g - 3) << what << " at " << c.distance;
        }
        else
        {
            EXPECT_EQ(shaded.g, bare.g) << what << " at " << c.distance;
            EXPECT_EQ(shaded.b, bare.b) << what << " at " << c.distance;
        }
        if (c.detail == DetailLevel::Medium && c.distance < 1.0)
        {
            EXPECT_LT(shaded.g, bare.g * 0.6) << "the shadow is darkest under the ball";
        }
    }
}

// A rolling ball's line leaves its centre and ends 0.5 s of travel beyond its surface, in the
// ball's colour; slow, falling or not-rolling game.world.balls get none.
TEST_F(Scene, VelocityLinesShowHalfASecondOfTravel)
{
    struct Case
    {
        int phase;
        int show;
        double speed; // m/s along +x
        int falling;
        bool drawn;
    };
    const Case cases[] = {
        {PhaseRolling, 1, 1.0, 0, true},      {PhaseRolling, 1, 0.6, 0, true},
        {PhaseRolling, 1, 0.00005, 0, false}, {PhaseRolling, 1, 1.0, 1, false},
        {PhaseAiming, 1, 1.0, 0, false},      {PhaseRolling, 0, 1.0, 0, false},
    };
    for (const Case& c : cases)
    {
        clearTable(game.world);
        placeBall(game.world, 3, -0.3, -0.2, c.speed, 0.0);
        game.world.balls[3].falling = c.falling;
        game.match.gamePhase = c.phase;
        game.keys.showVelocities = c.show;
        render();
        const double end = -0.3 + 0.5 * c.speed + R;
        if (c.drawn)
        {
            EXPECT_EQ(reddestAround(end - 0.006, -0.2, 0.0), 255) << "speed " << c.speed;
            EXPECT_EQ(reddestAround(-0.3 + 2 * R, -0.2, 0.0), 255) << "speed " << c.speed;
            EXPECT_EQ(reddestAround(end + 0.008, -0.2, 0.0), 0) << "speed " << c.speed;
        }
        else
        {
            EXPECT_EQ(reddestAround(-0.3 + 0.1, -0.2, 0.0), 0) << "phase " << c.phase << " speed " << c.speed;
        }
    }
}

// The marker stands at the target pocket of the player at the table, leaning back over the
// cushion; at pocket 5 its yellow inner arrow lies just outside y = -0.71.
TEST_F(Scene, TargetPocketMarkerStandsAtTheCurrentPlayersPocket)
{
    struct Case
    {
        int player;
        int pocket0, pocket1;
        bool atFive, atTwo;
    };
    const Case cases[] = {
        {0, 5, 0, true, false}, {1, 0, 5, true, false},  {0, 0, 5, false, false},
        {1, 5, 2, false, true}, {0, 0, 0, false, false},
    };
    // A point of the inner arrow's shaft, 0.07 m up the arrow from its tip, leaning 30 degrees back.
    const double along = 0.07;
    const double outward = along * 0.5;
    const double up = along * std::sqrt(0.75);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "player " << c.player);
        game.match.currentPlayer = c.player;
        game.match.targetPocket[0] = c.pocket0;
        game.match.targetPocket[1] = c.pocket1;
        render();
        const Pixel five = seen(0.0, -0.71 - outward, -R - up);
        const Pixel two = seen(0.0, 0.71 + outward, -R - up);
        const bool yellowAtFive = five.r == 192 && five.g == 192 && five.b == 0;
        const bool yellowAtTwo = two.r == 192 && two.g == 192 && two.b == 0;
        EXPECT_EQ(yellowAtFive, c.atFive);
        EXPECT_EQ(yellowAtTwo, c.atTwo);
    }
}

// The stick shows in every frame of aiming, opaque where nothing hides it, pulled back by the
// square root of the power; after a shot it stands at the ball and fades out over one second in
// whatever phase follows.
TEST_F(Scene, CueStickShowsWhileAimingAndFadesAfterTheShot)
{
    game.shot.aimOriginX = 0.2;
    game.shot.aimOriginY = -0.1;
    game.shot.aimAngle = 0.0;
    const double onShaft = 0.2 + 0.0325 + 0.3;
    game.match.gamePhase = PhaseAiming;
    render();
    const int fullRed = seen(onShaft, -0.1, 0.0).r;
    EXPECT_GT(fullRed, 120);

    struct Case
    {
        int phase;
        double sinceShot; // seconds
        double opacity;
    };
    const Case cases[] = {
        {PhaseAiming, 0.3, 1.0},  {PhaseAiming, 19.9, 1.0},   {PhaseRolling, 0.0, 1.0},
        {PhaseRolling, 0.5, 0.5}, {PhasePlacing, 0.75, 0.25}, {PhaseGameOver, 0.5, 0.5},
        {PhaseRolling, 1.0, 0.0}, {PhaseRolling, 19.9, 0.0},
    };
    for (const Case& c : cases)
    {
        game.match.gamePhase = c.phase;
        game.shot.shotTime = game.clock.clockNow - c.sinceShot;
        render();
        EXPECT_NEAR(seen(onShaft, -0.1, 0.0).r, c.opacity * fullRed, 0.06 * fullRed + 2)
            << "phase " << c.phase << ", " << c.sinceShot << " s after the shot";
    }

    // At full power the tip stands sqrt(0.075) = 0.274 m further back.
    game.match.gamePhase = PhaseAiming;
    const double nearTip = 0.2 + 0.0325 + 0.1;
    game.shot.shotPower = 0.0;
    render();
    EXPECT_GT(seen(nearTip, -0.1, 0.0).r, 100);
    game.shot.shotPower = MaxShotPower;
    render();
    EXPECT_EQ(seen(nearTip, -0.1, 0.0).r, 0);
    EXPECT_GT(seen(0.2 + 0.0325 + 0.274 + 0.02, -0.1, 0.0).r, 100);
}

// While aiming, the part of the stick behind a ball shows through at 0.3 of its strength; right
// after the shot the fading stick is drawn over everything.
TEST_F(Scene, AimingStickShowsThroughBallsFaintly)
{
    game.shot.aimOriginX = 0.2;
    game.shot.aimOriginY = -0.1;
    const double ballX = 0.2 + 0.0325 + 0.3;
    placeBall(game.world, 1, ballX, -0.1);
    game.match.gamePhase = PhaseGameOver;
    render();
    const Pixel ball = seen(ballX, -0.1, -R);
    game.match.gamePhase = PhaseRolling;
    game.shot.shotTime = game.clock.clockNow;
    render();
    const Pixel stick = seen(ballX, -0.1, -R);
    game.match.gamePhase = PhaseAiming;
    render();
    const Pixel through = seen(ballX, -0.1, -R);
    ASSERT_GT(stick.b - ball.b, 30);
    EXPECT_NEAR((double)(through.b - ball.b) / (stick.b - ball.b), 0.3, 0.08);
}

// With the aim help on while aiming, three additive lines run 3 m ahead of the cue ball: the
// centre line from white and the edge lines one radius to each side from dark grey, both fading to
// black; game.world.balls hide them.
TEST_F(Scene, AimingLinesRunAheadOfTheCueBallWhileAiming)
{
    game.shot.aimOriginX = 0.6;
    game.shot.aimOriginY = 0.05;
    game.shot.aimAngle = 0.0;
    placeBall(game.world, 2, 0.6 - 0.9, 0.05);
    game.match.gamePhase = PhaseAiming;
    game.keys.showAimHelp = 1;
    render();
    // The cloth's red is 0, so the red of a line pixel is the line's own.
    EXPECT_NEAR(reddestAround(0.6 - 0.3, 0.05, 0.0), 0.9 * 255, 3);
    EXPECT_NEAR(reddestAround(0.6 - 0.3, 0.05 - R, 0.0), 0.9 * 64, 3);
    EXPECT_NEAR(reddestAround(0.6 - 0.3, 0.05 + R, 0.0), 0.9 * 64, 3);
    EXPECT_NEAR(reddestAround(0.6 - 1.5, 0.05, 0.0), 0.5 * 255, 3);
    const Pixel overBall = seen(0.6 - 0.9, 0.05, -R);

    game.keys.showAimHelp = 0;
    render();
    EXPECT_EQ(reddestAround(0.6 - 0.3, 0.05, 0.0), 0);
    const Pixel ballOnly = seen(0.6 - 0.9, 0.05, -R);
    EXPECT_EQ(overBall.r, ballOnly.r);
    EXPECT_EQ(overBall.g, ballOnly.g);
    EXPECT_EQ(overBall.b, ballOnly.b);

    game.keys.showAimHelp = 1;
    game.match.gamePhase = PhaseRolling;
    render();
    EXPECT_EQ(reddestAround(0.6 - 0.3, 0.05, 0.0), 0);
}

// The computer's call lies as yellow rings on the cloth around its ball and at its pocket's mouth, and
// only while a call is shown: thinking, a shot without a call and a game without the computer draw
// the same picture as ever.
TEST_F(Scene, CalledShotRingsTheBallAndPocketOnlyWhileCalled)
{
    placeBall(game.world, 0, 0.9, 0.0);
    placeBall(game.world, 3, 0.5, 0.2);
    placeBall(game.world, 11, -0.5, -0.2);
    game.match.gamePhase = PhaseRolling;
    const Pocket& pocket = Pockets[1];
    const struct
    {
        double x, y;
        int ringed;
    } points[] = {
        {0.5 + 2.05 * R, 0.2, 1},                      // on the ring around ball 3
        {0.0, pocket.y - pocket.radius - 0.25 * R, 1}, // on the ring at the mouth of pocket 2
        {0.5 + 1.5 * R, 0.2, 0},                       // between ball 3 and its ring
        {-0.5 + 2.05 * R, -0.2, 0},                    // where a ring around ball 11 would be
    };
    auto isYellow = [](Pixel p) { return p.r == 255 && p.g == 216 && p.b == 32; };

    render();
    static unsigned char plain[FrameBytes];
    memcpy(plain, frame, sizeof plain);
    for (const auto& point : points)
    {
        EXPECT_FALSE(isYellow(seen(point.x, point.y, R))) << "without a call at " << point.x << ", " << point.y;
    }
    ComputerTurnView quiet[2];
    quiet[0].shows = ComputerShowsThinking;
    quiet[1].shows = ComputerShowsCalledShot;
    for (const ComputerTurnView& view : quiet)
    {
        drawScene(game, renderState, view);
        captureFrame(frame);
        EXPECT_EQ(memcmp(frame, plain, sizeof plain), 0) << "shows " << view.shows;
    }

    ComputerTurnView called;
    called.shows = ComputerShowsCalledShot;
    called.targetBall = 3;
    called.targetPocket = 2;
    drawScene(game, renderState, called);
    captureFrame(frame);
    expectFrameState();
    for (const auto& point : points)
    {
        EXPECT_EQ(isYellow(seen(point.x, point.y, R)), point.ringed != 0) << "at " << point.x << ", " << point.y;
    }
}
