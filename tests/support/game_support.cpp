#include "support/game_support.h"

#include "app/camera.h"
#include "app/frame_clock.h"
#include "app/held_keys.h"
#include "app/signals.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "overlay/panels.h"
#include "physics/simulation.h"
#include "physics/world.h"

#include <bit>
#include <cmath>
#include <cstdint>

// Everything zero as before the first new game, the segments built, the default rule options and a
// 4 ms step; balls carry their numbers and masks and an identity orientation.
void resetGame()
{
    clockNow = clockPrev = frameDelta = titleTime = 0.0;
    lastClockReading = 0;
    clockMilliseconds = 0;
    stepLength = 0.004;
    stepCount = frameCount = 0;
    windowWidth = 800;
    windowHeight = 600;
    heldKeys = showAimHelp = showVelocities = 0;
    viewMode = ViewTop;
    viewDistance[0] = 0.45;
    viewDistance[1] = 1.0;
    viewPitch[0] = viewPitch[1] = 0.45;
    cameraTarget = cameraCurrent = cameraDrawn = CameraPose{};
    gamePhase = PhaseGameOver;
    currentPlayer = groupBall = mustCross = 0;
    foulCount[0] = foulCount[1] = targetPocket[0] = targetPocket[1] = 0;
    ruleFlags = DefaultRuleFlags;
    aimAngle = shotPower = aimOriginX = aimOriginY = shotTime = 0.0;
    placementValid = 0;
    messageId = 0;
    messageExpiry = 0.0;
    helpPanel = rulesPanel = Panel{};
    movingMask = pocketedMask = firstContact = legalPocket = cueCushionMask = cueCushionCount = 0;
    quitSignalled = 0;
    buildCushionSegments();
    clearTable();
}

void placeBall(int number, double x, double y, double vx, double vy)
{
    Ball& ball = balls[number];
    ball.onTable = 1;
    ball.falling = 0;
    ball.fallProgress = 0.0;
    ball.fallSpeed = 0.0;
    ball.x = x;
    ball.y = y;
    ball.vx = vx;
    ball.vy = vy;
}

double contactBoundaryDistance()
{
    double d = std::sqrt(ContactDistanceSquared);
    while (d * d > ContactDistanceSquared)
    {
        d = std::nextafter(d, 0.0);
    }
    while (std::nextafter(d, 1.0) * std::nextafter(d, 1.0) <= ContactDistanceSquared)
    {
        d = std::nextafter(d, 1.0);
    }
    return d;
}

void spreadBalls()
{
    placeBall(0, HeadSpotX, HeadSpotY);
    for (int i = 1; i < BallCount; i++)
    {
        placeBall(i, -1.2 + 0.15 * (i % 8), i < 8 ? 0.4 : -0.4);
    }
}

void beginRolling()
{
    movingMask = balls[0].mask;
    pocketedMask = firstContact = legalPocket = cueCushionMask = cueCushionCount = 0;
    gamePhase = PhaseRolling;
}

int runShot(int stepLimit)
{
    for (int step = 1; step <= stepLimit; step++)
    {
        simulationStep();
        if (gamePhase != PhaseRolling)
        {
            return step;
        }
    }
    return -1;
}

int sameBits(const Ball& a, const Ball& b)
{
    int same = a.number == b.number && a.mask == b.mask && a.onTable == b.onTable && a.falling == b.falling &&
               a.pocket == b.pocket;
    const double left[] = {a.x, a.y, a.fallProgress, a.vx, a.vy, a.fallSpeed};
    const double right[] = {b.x, b.y, b.fallProgress, b.vx, b.vy, b.fallSpeed};
    for (int i = 0; i < 6; i++)
    {
        same = same && std::bit_cast<uint64_t>(left[i]) == std::bit_cast<uint64_t>(right[i]);
    }
    for (int i = 0; i < 16; i++)
    {
        same = same && std::bit_cast<uint64_t>(a.orientation[i]) == std::bit_cast<uint64_t>(b.orientation[i]);
    }
    return same;
}
