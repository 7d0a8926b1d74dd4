#include "controls/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/frame_clock.h"
#include "controls/held_keys.h"
#include "game/game.h"
#include "match/match_state.h"
#include "match/shot.h"
#include "physics/maths.h"
#include "physics/world.h"
#include "support/game_support.h"

namespace
{

constexpr int Phases[] = {PhaseGameOver, PhaseRolling, PhaseAiming, PhasePlacing};
constexpr double CameraStep = 0.004;

constexpr double CameraPose::*PoseValues[] = {
    &CameraPose::eyeX,    &CameraPose::eyeY, &CameraPose::eyeZ, &CameraPose::centreX, &CameraPose::centreY,
    &CameraPose::centreZ, &CameraPose::upX,  &CameraPose::upY,  &CameraPose::upZ,
};

Vector sightOf(const CameraPose& p)
{
    Vector s = {p.centreX - p.eyeX, p.centreY - p.eyeY, p.centreZ - p.eyeZ};
    double length = std::sqrt(dot(s, s));
    return {s.x / length, s.y / length, s.z / length};
}

Vector drawnUp(const Camera& camera)
{
    return {camera.cameraDrawn.upX, camera.cameraDrawn.upY, camera.cameraDrawn.upZ};
}

// The screen's up that a look-at makes of the pose's own up: its part across the line of sight.
Vector screenUpOf(const CameraPose& p)
{
    Vector f = sightOf(p);
    Vector up = {p.upX, p.upY, p.upZ};
    double along = dot(up, f);
    Vector across = {up.x - along * f.x, up.y - along * f.y, up.z - along * f.z};
    double length = std::sqrt(dot(across, across));
    return {across.x / length, across.y / length, across.z / length};
}

double angleBetween(Vector a, Vector b)
{
    Vector c = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    return std::atan2(std::sqrt(dot(c, c)), dot(a, b));
}

// How far the picture turned about the line of sight: the angle between the new drawn up and the
// previous one carried square onto the new line of sight.
double rollSince(const Camera& camera, Vector previousUp)
{
    Vector f = sightOf(camera.cameraDrawn);
    double along = dot(previousUp, f);
    Vector carried = {previousUp.x - along * f.x, previousUp.y - along * f.y, previousUp.z - along * f.z};
    double length = std::sqrt(dot(carried, carried));
    return angleBetween({carried.x / length, carried.y / length, carried.z / length}, drawnUp(camera));
}

void followCamera(Game& game, double seconds)
{
    game.clock.stepLength = CameraStep;
    int steps = (int)(seconds / CameraStep + 0.5);
    for (int i = 0; i < steps; i++)
    {
        computeCameraTarget(game.camera, game.world, game.match, game.shot, game.clock.clockNow);
        smoothCamera(game.camera, game.clock.stepLength);
    }
}

void expectPose(const CameraPose& actual, const CameraPose& expected, double tolerance, const char* what)
{
    for (double CameraPose::*value : PoseValues)
    {
        EXPECT_NEAR(actual.*value, expected.*value, tolerance)
            << what << ", value " << (&(actual.*value) - &actual.eyeX);
    }
}

// The drawn up must be a unit vector across the line of sight, or the look-at is undefined.
void expectUsableDrawnUp(const Camera& camera, const char* what)
{
    Vector up = drawnUp(camera);
    EXPECT_NEAR(dot(up, up), 1.0, 1e-12) << what;
    EXPECT_NEAR(dot(up, sightOf(camera.cameraDrawn)), 0.0, 1e-12) << what;
}

} // namespace

// A reset is a fresh value, whatever the camera did before.
TEST(Camera, StartsExactlyAtTheTopView)
{
    Game game = clearedGame();
    game.camera.viewMode = ViewOrbit;
    game.camera.viewDistance[0] = 3.0;
    game.camera.viewPitch[1] = 0.0;
    game.camera.cameraDrawn.upZ = -1.0;
    game.match.gamePhase = PhaseAiming;
    game.camera = Camera{};
    EXPECT_EQ(game.camera.viewMode, ViewTop);
    EXPECT_EQ(game.camera.viewDistance[0], 0.45);
    EXPECT_EQ(game.camera.viewDistance[1], 1.0);
    EXPECT_EQ(game.camera.viewPitch[0], 0.45);
    EXPECT_EQ(game.camera.viewPitch[1], 0.45);
    expectPose(game.camera.cameraTarget, TopPose, 0.0, "target");
    expectPose(game.camera.cameraCurrent, TopPose, 0.0, "current");
    expectPose(game.camera.cameraDrawn, TopPose, 0.0, "drawn");
}

// The literal start-up poses are what the camera computes for the top view of a fresh game without a
// glide, the drawn pose made square, to the bit.
TEST(Camera, FreshCameraIsTheComputedStartUpPose)
{
    Game computed;
    Camera& camera = computed.camera;
    camera.cameraTarget = camera.cameraCurrent = camera.cameraDrawn = CameraPose{};
    computeCameraTarget(camera, computed.world, computed.match, computed.shot, computed.clock.clockNow);
    camera.cameraCurrent = camera.cameraTarget;
    camera.cameraDrawn = camera.cameraCurrent;
    updateDrawnPose(camera, computed.clock.stepLength);
    EXPECT_TRUE(sameGame(computed, Game{}));
}

// ViewAuto resolves by phase, and the target is exactly the target of the view it resolves to.
TEST(Camera, AutoViewFollowsThePhase)
{
    const int autoViews[] = {ViewOrbit, ViewTop, ViewFar, ViewTop}; // indexed by phase
    for (int phase : Phases)
    {
        for (int view = ViewNear; view <= ViewAuto; view++)
        {
            Game game = clearedGame();
            placeBall(game.world, 0, 0.9, -0.2, 0.3, 0.1);
            game.world.movingMask = 1;
            game.clock.clockNow = 7.0;
            game.shot.aimAngle = 30.0;
            game.match.gamePhase = phase;
            game.camera.viewMode = view;
            int expected = view == ViewAuto ? autoViews[phase] : view;
            EXPECT_EQ(effectiveView(game.camera, game.match.gamePhase), expected)
                << "view " << view << " phase " << phase;
            computeCameraTarget(game.camera, game.world, game.match, game.shot, game.clock.clockNow);
            CameraPose resolved = game.camera.cameraTarget;
            game.camera.viewMode = expected;
            computeCameraTarget(game.camera, game.world, game.match, game.shot, game.clock.clockNow);
            expectPose(resolved, game.camera.cameraTarget, 0.0, "auto target");
        }
    }
}

TEST(Camera, TopAndOrbitTargets)
{
    Game game = clearedGame();
    placeBall(game.world, 0, 0.5, 0.5);
    game.camera.viewMode = ViewTop;
    computeCameraTarget(game.camera, game.world, game.match, game.shot, game.clock.clockNow);
    expectPose(game.camera.cameraTarget, TopPose, 0.0, "top");
    game.camera.viewMode = ViewOrbit;
    game.clock.clockNow = 5.0;
    computeCameraTarget(game.camera, game.world, game.match, game.shot, game.clock.clockNow);
    const CameraPose orbit = {2.5 * std::sin(1.5), 2.5 * std::cos(1.5), -1.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0};
    expectPose(game.camera.cameraTarget, orbit, 1e-15, "orbit");
}

// Outside a shot the eye stands behind the cue stick: h along the aim from the cue ball, u above.
TEST(Camera, ChaseViewStandsBehindTheCueStickOutsideAShot)
{
    struct AimCase
    {
        int view;
        int phase;
        double cueX, cueY;
        double aim;             // degrees
        double pitch, distance; // of the view's slot
    };
    const AimCase cases[] = {
        {.view = ViewNear,
         .phase = PhaseAiming,
         .cueX = 0.71,
         .cueY = 0.0,
         .aim = 0.0,
         .pitch = 0.45,
         .distance = 0.45},
        {.view = ViewFar,
         .phase = PhaseAiming,
         .cueX = 1.0,
         .cueY = 0.3,
         .aim = 90.0,
         .pitch = 0.45,
         .distance = 1.0},
        {.view = ViewNear,
         .phase = PhasePlacing,
         .cueX = 0.8,
         .cueY = -0.1,
         .aim = 0.0,
         .pitch = 0.0,
         .distance = 0.0805},
        {.view = ViewFar,
         .phase = PhaseGameOver,
         .cueX = -0.4,
         .cueY = 0.2,
         .aim = 210.0,
         .pitch = 1.5,
         .distance = 5.0},
        {.view = ViewNear,
         .phase = PhaseAiming,
         .cueX = 0.2,
         .cueY = 0.2,
         .aim = -400.0,
         .pitch = 0.45,
         .distance = 0.45},
    };
    for (const AimCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "view " << c.view << " aim " << c.aim);
        Game game = clearedGame();
        placeBall(game.world, 0, c.cueX, c.cueY, 0.5, 0.5);
        placeBall(game.world, 3, 0.0, 0.0, 1.0, 0.0);
        game.world.movingMask = 0x9;
        game.match.gamePhase = c.phase;
        game.camera.viewMode = c.view;
        game.shot.aimAngle = c.aim;
        game.camera.viewPitch[c.view] = c.pitch;
        game.camera.viewDistance[c.view] = c.distance;
        computeCameraTarget(game.camera, game.world, game.match, game.shot, game.clock.clockNow);
        double h = std::cos(c.pitch) * c.distance;
        double a = std::numbers::pi * c.aim / 180.0;
        double eyeX = c.cueX + h * std::cos(a);
        double eyeY = c.cueY + h * std::sin(a);
        double eyeZ = -std::sin(c.pitch) * c.distance;
        const CameraPose expected = {eyeX, eyeY, eyeZ, c.cueX, c.cueY, 0.0, 0.0, 0.0, -1.0};
        expectPose(game.camera.cameraTarget, expected, 1e-15, "aiming");
    }
}

// While a shot runs the eye trails the rolling cue ball, then looks from behind it towards the
// fastest object ball; a direction too short to trust puts the eye straight above the cue ball.
TEST(Camera, ChaseViewFollowsTheShot)
{
    struct ObjectBall
    {
        int number; // 0 = unused
        double x, y, vx, vy;
        int onTable;
    };
    struct ShotCase
    {
        const char* name;
        double cueVx, cueVy;
        int cueMoving;
        double dirX, dirY; // unit direction from the cue ball to the eye; 0, 0 = straight above
        ObjectBall objects[2];
    };
    const double h = std::cos(0.45) * 0.45;
    const ShotCase cases[] = {
        {"rolling along +x", 1.0, 0.0, 1, -1.0, 0.0, {}},
        {"rolling diagonally", 0.6, -0.8, 1, -0.6, 0.8, {}},
        {"crawling just fast enough", h / 100.0 * 1.01, 0.0, 1, -1.0, 0.0, {}},
        {"crawling too slowly for the scale", h / 100.0 * 0.99, 0.0, 1, 0.0, 0.0, {}},
        {"below the least speed", 0.00005, 0.0, 1, 0.0, 0.0, {}},
        {"stopped, one ball moves", 0.7, 0.0, 0, 1.0, 0.0, {{3, 0.0, 0.0, 0.5, 0.0, 1}}},
        {"faster ball", 0, 0, 0, 0.0, 1.0, {{3, 0.71, 0.5, 0.1, 0.0, 1}, {12, 0.71, -0.5, 0.0, -0.2, 1}}},
        {"tie to lower", 0, 0, 0, 0.0, -1.0, {{12, 0.71, -0.5, 0.3, 0.0, 1}, {3, 0.71, 0.5, 0.0, 0.3, 1}}},
        {"off the table", 0, 0, 0, 0.0, 1.0, {{3, 0.71, 0.5, 0.9, 0.0, 0}, {12, 0.71, -0.5, 0.0, -0.2, 1}}},
        {"stopped, nothing moves", 0.0, 0.0, 0, 0.0, 0.0, {{3, 0.0, 0.0, 0.0, 0.0, 1}}},
        {"stopped, the ball too close for the scale", 0.0, 0.0, 0, 0.0, 0.0, {{3, 0.707, 0.0, 0.1, 0.0, 1}}},
        {"stopped, the ball on the cue ball", 0.0, 0.0, 0, 0.0, 0.0, {{3, 0.71005, 0.0, 0.1, 0.0, 1}}},
    };
    for (const ShotCase& c : cases)
    {
        Game game = clearedGame();
        placeBall(game.world, 0, 0.71, 0.0, c.cueVx, c.cueVy);
        game.world.movingMask = c.cueMoving;
        for (const ObjectBall& ball : c.objects)
        {
            if (ball.number != 0)
            {
                placeBall(game.world, ball.number, ball.x, ball.y, ball.vx, ball.vy);
                game.world.balls[ball.number].onTable = ball.onTable;
                game.world.movingMask |= 1 << ball.number;
            }
        }
        game.match.gamePhase = PhaseRolling;
        game.camera.viewMode = ViewNear;
        game.shot.aimAngle = 123.0;
        computeCameraTarget(game.camera, game.world, game.match, game.shot, game.clock.clockNow);
        const double u = std::sin(0.45) * 0.45;
        const CameraPose expected = {0.71 + h * c.dirX, h * c.dirY, -u, 0.71, 0.0, 0.0, 0.0, 0.0, -1.0};
        expectPose(game.camera.cameraTarget, expected, 1e-12, c.name);
    }
}

TEST(Camera, SmoothingClosesAFixedShareOfTheWayPerStep)
{
    struct SmoothCase
    {
        double step;
        double share;
    };
    const SmoothCase cases[] = {{0.004, 0.012}, {0.001, 0.003}, {0.0, 0.0}, {0.4, 1.0}};
    const CameraPose from = {1.0, -2.0, 3.0, 0.5, 0.25, -0.125, 0.0, 1.0, 0.0};
    const CameraPose to = {-1.0, 2.0, -3.0, 0.0, 1.0, 0.5, 0.0, 0.0, -1.0};
    for (const SmoothCase& c : cases)
    {
        Game game = clearedGame();
        game.clock.stepLength = c.step;
        game.camera.cameraCurrent = from;
        game.camera.cameraTarget = to;
        smoothCamera(game.camera, game.clock.stepLength);
        for (double CameraPose::*value : PoseValues)
        {
            EXPECT_NEAR(game.camera.cameraCurrent.*value, from.*value + c.share * (to.*value - from.*value),
                        1e-15)
                << "step " << c.step;
        }
        expectPose(game.camera.cameraTarget, to, 0.0, "target untouched");
    }
}

// Moves that turn the picture slower than the limit are drawn exactly as the gliding pose: the
// same eye and centre, and as up the direction a look-at would make of the pose's own up.
TEST(Camera, OrdinaryMovesAreDrawnAsTheyAre)
{
    struct Stage
    {
        int view;
        int phase;
        double aimRate;      // degrees per second
        double cueVx, cueVy; // m/s while rolling
        int settle;          // 1: start exactly at the view's target
        double seconds;
    };
    const Stage stages[] = {
        {.view = ViewNear,
         .phase = PhaseAiming,
         .aimRate = 50.0,
         .cueVx = 0.0,
         .cueVy = 0.0,
         .settle = 1,
         .seconds = 3.0},
        {.view = ViewFar,
         .phase = PhaseAiming,
         .aimRate = -50.0,
         .cueVx = 0.0,
         .cueVy = 0.0,
         .settle = 0,
         .seconds = 3.0},
        {.view = ViewNear,
         .phase = PhaseAiming,
         .aimRate = 5.0,
         .cueVx = 0.0,
         .cueVy = 0.0,
         .settle = 0,
         .seconds = 3.0},
        {.view = ViewNear,
         .phase = PhaseRolling,
         .aimRate = 0.0,
         .cueVx = -0.3,
         .cueVy = 0.1,
         .settle = 0,
         .seconds = 3.0},
        {.view = ViewFar,
         .phase = PhaseRolling,
         .aimRate = 0.0,
         .cueVx = -0.2,
         .cueVy = 0.3,
         .settle = 0,
         .seconds = 3.0},
        {.view = ViewOrbit,
         .phase = PhaseGameOver,
         .aimRate = 0.0,
         .cueVx = 0.0,
         .cueVy = 0.0,
         .settle = 1,
         .seconds = 25.0},
        {.view = ViewTop,
         .phase = PhaseAiming,
         .aimRate = 0.0,
         .cueVx = 0.0,
         .cueVy = 0.0,
         .settle = 1,
         .seconds = 1.0},
    };
    Game game = clearedGame();
    placeBall(game.world, 0, 0.71, 0.1);
    game.world.movingMask = 1;
    game.clock.stepLength = CameraStep;
    for (const Stage& stage : stages)
    {
        SCOPED_TRACE(testing::Message() << "view " << stage.view << " phase " << stage.phase);
        game.camera.viewMode = stage.view;
        game.match.gamePhase = stage.phase;
        game.world.balls[0].vx = stage.cueVx;
        game.world.balls[0].vy = stage.cueVy;
        if (stage.settle)
        {
            computeCameraTarget(game.camera, game.world, game.match, game.shot, game.clock.clockNow);
            game.camera.cameraCurrent = game.camera.cameraDrawn = game.camera.cameraTarget;
            updateDrawnPose(game.camera, game.clock.stepLength);
        }
        for (int i = 0; i < (int)(stage.seconds / CameraStep + 0.5); i++)
        {
            game.clock.clockNow += CameraStep;
            game.shot.aimAngle += stage.aimRate * CameraStep;
            game.world.balls[0].x += game.world.balls[0].vx * CameraStep;
            game.world.balls[0].y += game.world.balls[0].vy * CameraStep;
            computeCameraTarget(game.camera, game.world, game.match, game.shot, game.clock.clockNow);
            smoothCamera(game.camera, game.clock.stepLength);
            ASSERT_EQ(game.camera.cameraDrawn.eyeX, game.camera.cameraCurrent.eyeX);
            ASSERT_EQ(game.camera.cameraDrawn.eyeZ, game.camera.cameraCurrent.eyeZ);
            ASSERT_EQ(game.camera.cameraDrawn.centreY, game.camera.cameraCurrent.centreY);
            ASSERT_LT(angleBetween(drawnUp(game.camera), screenUpOf(game.camera.cameraCurrent)), 1e-9)
                << "step " << i;
        }
    }
}

// Gliding between the top view (up along +y) and the views with up skywards, the pose's own up
// passes along the line of sight for many aims, and its picture would flip round within a step.
// The drawn picture turns no faster than the limit and is upright as the pose's own at the end.
TEST(Camera, ViewChangesTurnThePictureNoFasterThanTheLimit)
{
    const int views[] = {ViewTop, ViewNear, ViewFar, ViewOrbit};
    double largestPoseTurn = 0.0;
    for (int from : views)
    {
        for (int to : views)
        {
            for (double aim = 0.0; aim < 360.0; aim += 30.0)
            {
                Game game = clearedGame();
                placeBall(game.world, 0, 0.9, 0.3);
                game.match.gamePhase = PhaseAiming;
                game.shot.aimAngle = aim;
                game.clock.stepLength = CameraStep;
                game.camera.viewMode = from;
                computeCameraTarget(game.camera, game.world, game.match, game.shot, game.clock.clockNow);
                game.camera.cameraCurrent = game.camera.cameraDrawn = game.camera.cameraTarget;
                updateDrawnPose(game.camera, game.clock.stepLength);
                game.camera.viewMode = to;
                for (int i = 0; i < 1000; i++)
                {
                    Vector previous = drawnUp(game.camera);
                    Vector previousPose = screenUpOf(game.camera.cameraCurrent);
                    game.clock.clockNow += CameraStep;
                    computeCameraTarget(game.camera, game.world, game.match, game.shot, game.clock.clockNow);
                    smoothCamera(game.camera, game.clock.stepLength);
                    expectUsableDrawnUp(game.camera, "view change");
                    ASSERT_LE(rollSince(game.camera, previous), MaxRollRate * CameraStep + 1e-9)
                        << from << " to " << to << " aim " << aim << " step " << i;
                    largestPoseTurn = std::fmax(
                        largestPoseTurn, angleBetween(previousPose, screenUpOf(game.camera.cameraCurrent)));
                }
                EXPECT_LT(angleBetween(drawnUp(game.camera), screenUpOf(game.camera.cameraCurrent)), 1e-9)
                    << from << " to " << to << " aim " << aim;
            }
        }
    }
    EXPECT_GT(largestPoseTurn, 3.0);
}

// When the cue ball crawls, the chase view's target stands straight above it with up along the
// line of sight. The drawn up stays a unit vector across the line of sight, turns no faster than
// the limit, and keeps the direction the picture had: no flip, however close the eye comes.
TEST(Camera, UpStaysSteadyAsTheEyeSettlesAboveTheCueBall)
{
    Game game = clearedGame();
    placeBall(game.world, 0, 0.71, 0.0);
    game.match.gamePhase = PhaseAiming;
    game.camera.viewMode = ViewNear;
    game.shot.aimAngle = 0.0;
    followCamera(game, 5.0);
    Vector before = drawnUp(game.camera);
    EXPECT_LT(before.x, -0.4); // the eye stands on the +x side, so the screen's up leans to -x
    game.match.gamePhase = PhaseRolling;
    game.world.balls[0].vx = 0.001; // too slow for a direction
    game.world.movingMask = 1;
    for (int i = 0; i < 20000; i++)
    {
        Vector previous = drawnUp(game.camera);
        computeCameraTarget(game.camera, game.world, game.match, game.shot, game.clock.clockNow);
        smoothCamera(game.camera, game.clock.stepLength);
        expectUsableDrawnUp(game.camera, "settling");
        ASSERT_LE(rollSince(game.camera, previous), MaxRollRate * CameraStep + 1e-9) << "step " << i;
    }
    // The pose's own up now lies along the line of sight and tells no direction.
    Vector f = sightOf(game.camera.cameraCurrent);
    EXPECT_GT(std::fabs(dot(f, {game.camera.cameraCurrent.upX, game.camera.cameraCurrent.upY,
                                game.camera.cameraCurrent.upZ})),
              1.0 - 1e-12);
    EXPECT_LT(angleBetween(drawnUp(game.camera), {-1.0, 0.0, 0.0}), 1e-6);
}

// When the eye sweeps over the cue ball from one side to the other, the pose's own up swings round
// by half a turn within a few steps; the drawn picture turns round at the limited rate instead,
// and is upright as the pose's own once the turn is done.
TEST(Camera, PictureTurnsRoundSmoothlyWhenTheEyeSweepsOverTheCueBall)
{
    Game game = clearedGame();
    const double h = 0.4;
    const double u = 0.2;
    game.camera.cameraCurrent = {0.71 + h, 0.0, -u, 0.71, 0.0, 0.0, 0.0, 0.0, -1.0};
    updateDrawnPose(game.camera, game.clock.stepLength);
    game.camera.cameraTarget = {0.71 - h, 1e-7, -u, 0.71, 0.0, 0.0, 0.0, 0.0, -1.0};
    game.clock.stepLength = CameraStep;
    double largestPoseTurn = 0.0;
    for (int i = 0; i < 1000; i++)
    {
        Vector previous = drawnUp(game.camera);
        Vector previousPose = screenUpOf(game.camera.cameraCurrent);
        smoothCamera(game.camera, game.clock.stepLength);
        expectUsableDrawnUp(game.camera, "sweep");
        ASSERT_LE(rollSince(game.camera, previous), MaxRollRate * CameraStep + 1e-9) << "step " << i;
        largestPoseTurn =
            std::fmax(largestPoseTurn, angleBetween(previousPose, screenUpOf(game.camera.cameraCurrent)));
    }
    EXPECT_GT(largestPoseTurn, 1.0);
    EXPECT_LT(angleBetween(drawnUp(game.camera), screenUpOf(game.camera.cameraCurrent)), 1e-9);
}

// An eye on the point it looks at has no line of sight; the picture holds until it has one again.
TEST(Camera, PictureHoldsWhileTheEyeIsOnTheCentre)
{
    Game game = clearedGame();
    game.clock.stepLength = CameraStep;
    game.camera.cameraCurrent = {1.0, 0.0, 0.0, 0.71, 0.0, 0.0, 0.0, 0.0, -1.0};
    updateDrawnPose(game.camera, game.clock.stepLength);
    CameraPose held = game.camera.cameraDrawn;
    game.camera.cameraCurrent = {0.7102, 0.0, 0.0, 0.71, 0.0, 0.0, 0.0, 0.0, -1.0};
    updateDrawnPose(game.camera, game.clock.stepLength);
    expectPose(game.camera.cameraDrawn, held, 0.0, "eye on the centre");
    game.camera.cameraCurrent = {0.71, 0.5, -0.1, 0.71, 0.0, 0.0, 0.0, 0.0, -1.0};
    updateDrawnPose(game.camera, game.clock.stepLength);
    expectUsableDrawnUp(game.camera, "after");
    EXPECT_EQ(game.camera.cameraDrawn.eyeY, 0.5);
}
