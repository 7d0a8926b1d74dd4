#include "match/shot.h"

#include <cmath>
#include <numbers>

#include "base/frame_clock.h"
#include "match/match_state.h"
#include "physics/maths.h"
#include "physics/world.h"

double aimAngle;
double shotPower;
double aimOriginX;
double aimOriginY;
double shotTime;
int placementValid;

void resetShot()
{
    aimAngle = 0.0;
    shotPower = 0.0;
    aimOriginX = 0.0;
    aimOriginY = 0.0;
    shotTime = 0.0;
    placementValid = 0;
}

void saveShot(ShotState& state)
{
    state.aimAngle = aimAngle;
    state.shotPower = shotPower;
    state.aimOriginX = aimOriginX;
    state.aimOriginY = aimOriginY;
    state.shotTime = shotTime;
    state.placementValid = placementValid;
}

void restoreShot(const ShotState& state)
{
    aimAngle = state.aimAngle;
    shotPower = state.shotPower;
    aimOriginX = state.aimOriginX;
    aimOriginY = state.aimOriginY;
    shotTime = state.shotTime;
    placementValid = state.placementValid;
}

// The cue ball goes back to the head spot, out of play while it is in hand. With ball in hand the
// player places it first, and the must-cross rule is armed exactly when its option is on.
void respotCueBall()
{
    Ball& cue = balls[0];
    cue.onTable = 0;
    cue.falling = 0;
    cue.x = HeadSpotX;
    cue.y = HeadSpotY;
    cue.fallProgress = 0.0;
    cue.vx = 0.0;
    cue.vy = 0.0;
    cue.fallSpeed = 0.0;
    if (ruleFlags & RuleLageverbesserung)
    {
        aimAngle = 0.0;
        mustCross = ruleFlags & RuleMustCrossHalf;
        checkPlacement();
        gamePhase = PhasePlacing;
        return;
    }
    startAiming();
}

// A spot is allowed when the cue ball overlaps no object ball (touching is allowed) and does not
// reach over the capture circle of either head-end corner pocket.
void checkPlacement()
{
    const Ball& cue = balls[0];
    for (int i = 1; i < BallCount; i++)
    {
        const Ball& ball = balls[i];
        if (ball.onTable == 1 && square(cue.x - ball.x) + square(cue.y - ball.y) < ContactDistanceSquared)
        {
            placementValid = 0;
            return;
        }
    }
    placementValid = square(cue.x - TableHalfLength - PocketOffset) +
                         square(std::fabs(cue.y) - TableHalfWidth - PocketOffset) >
                     CornerKeepOutSquared;
}

// Keeps the cue ball in hand between the head line and the cushions, one radius from each cushion.
void confinePlacement()
{
    Ball& cue = balls[0];
    if (cue.x > HandMaxX)
    {
        cue.x = HandMaxX;
    }
    if (cue.x < HeadSpotX)
    {
        cue.x = HeadSpotX;
    }
    if (cue.y > HandMaxAbsY)
    {
        cue.y = HandMaxAbsY;
    }
    if (cue.y < -HandMaxAbsY)
    {
        cue.y = -HandMaxAbsY;
    }
    checkPlacement();
}

// A turn starts with the aim pointing from the nearest legal ball through the cue ball, so an
// immediate shot drives the cue ball straight at that ball; a tie keeps the lower number.
void startAiming()
{
    int eightAllowed = mayPlayEight();
    Ball& cue = balls[0];
    int best = 0;
    double bestDistance = NearestSearchStart;
    for (int i = 1; i < BallCount; i++)
    {
        const Ball& ball = balls[i];
        if (ball.onTable != 1 || !isLegalBall(i, eightAllowed))
        {
            continue;
        }
        double d = square(cue.x - ball.x) + square(cue.y - ball.y);
        if (d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    if (best != 0)
    {
        aimAngle = std::atan2(cue.y - balls[best].y, cue.x - balls[best].x) * 180.0 / std::numbers::pi;
    }
    aimOriginX = cue.x;
    aimOriginY = cue.y;
    shotPower = 0.0;
    cue.onTable = 1;
    gamePhase = PhaseAiming;
}

// The cue ball in hand goes where it is asked, within the head area, and the spot is judged.
void placeCueBall(double x, double y)
{
    balls[0].x = x;
    balls[0].y = y;
    confinePlacement();
}

// Setting the cue ball in hand down starts the turn, but only on an allowed spot. Returns 1 when it
// did.
int confirmPlacement()
{
    if (gamePhase != PhasePlacing || placementValid != 1)
    {
        return 0;
    }
    startAiming();
    return 1;
}

// A fresh rack with player 0 to break, aiming at the nearest legal ball.
void newGame()
{
    rackBalls();
    startAiming();
}

// The aim angle points from the cue ball to the stick, so the ball leaves the opposite way. The
// shot's records start afresh with only the cue ball moving.
void shoot()
{
    if (gamePhase != PhaseAiming)
    {
        return;
    }
    double theta = std::numbers::pi * aimAngle / 180.0;
    if (shotPower > MaxShotPower)
    {
        shotPower = MaxShotPower;
    }
    Ball& cue = balls[0];
    cue.vx = -std::cos(theta) * shotPower;
    cue.vy = -std::sin(theta) * shotPower;
    movingMask = cue.mask;
    pocketedMask = 0;
    firstContact = 0;
    legalPocket = 0;
    cueCushionMask = 0;
    cueCushionCount = 0;
    shotPower = 0.0;
    shotTime = clockNow;
    gamePhase = PhaseRolling;
}
