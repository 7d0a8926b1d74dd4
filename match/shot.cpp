#include "match/shot.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "match/match_state.h"
#include "physics/maths.h"
#include "physics/world.h"

// The shot keeps the first ball touched and counts each cushion the cue ball struck once, in the
// order the steps met them.
void recordStepEvents(Shot& shot, const StepEvents& events)
{
    shot.pocketedMask |= events.droppedMask;
    if (shot.firstContact == 0)
    {
        shot.firstContact = events.firstContact;
    }
    int newCushions = events.cueCushionMask & ~shot.cueCushionMask;
    shot.cueCushionMask |= newCushions;
    shot.cueCushionCount += std::popcount((unsigned)newCushions);
}

namespace
{

// The first object ball on the cloth that a cue ball at (x, y) would overlap (touching is allowed),
// or 0.
int firstOverlap(const World& world, double x, double y)
{
    for (int i = 1; i < BallCount; i++)
    {
        const Ball& ball = world.balls[i];
        if (ball.onTable == 1 && square(x - ball.x) + square(y - ball.y) < ContactDistanceSquared)
        {
            return i;
        }
    }
    return 0;
}

// Slides a spot on the long axis away from the head spot, in the direction given (+1 towards the head
// cushion, -1 towards the foot), until it touches no ball; returns whether a free spot was found on
// the cloth. Each move puts the spot where it just touches the ball it overlapped, so it cannot cycle.
int slideToFreeSpot(const World& world, double direction, double& x)
{
    for (int moves = 0; moves <= BallCount; moves++)
    {
        int overlapped = firstOverlap(world, x, HeadSpotY);
        if (overlapped == 0)
        {
            return 1;
        }
        const Ball& ball = world.balls[overlapped];
        double reach = std::sqrt(ContactDistanceSquared - square(ball.y));
        double next = ball.x + direction * reach;
        // Rounding may leave the new spot a hair inside the contact distance.
        while (square(next - ball.x) + square(ball.y) < ContactDistanceSquared)
        {
            next = std::nextafter(next, direction * HandMaxX * 2.0);
        }
        x = next;
        if (std::fabs(x) > HandMaxX)
        {
            return 0;
        }
    }
    return 0;
}

// A cue ball put back on the table without ball in hand must not land inside a ball that has come
// to rest on the head spot: it goes to the nearest free point behind the spot on the long axis, or,
// when the balls fill that side, in front of it. On a free spot nothing changes.
void clearHeadSpot(World& world)
{
    Ball& cue = world.balls[0];
    double behind = cue.x;
    if (slideToFreeSpot(world, 1.0, behind))
    {
        cue.x = behind;
        return;
    }
    double before = cue.x;
    if (slideToFreeSpot(world, -1.0, before))
    {
        cue.x = before;
    }
}

} // namespace

// The cue ball goes back to the head spot, out of play while it is in hand. With ball in hand the
// player places it first, and the must-cross rule is armed exactly when its option is on.
void respotCueBall(World& world, Match& match, Shot& shot)
{
    Ball& cue = world.balls[0];
    cue.onTable = 0;
    cue.falling = 0;
    cue.x = HeadSpotX;
    cue.y = HeadSpotY;
    cue.fallProgress = 0.0;
    cue.vx = 0.0;
    cue.vy = 0.0;
    cue.fallSpeed = 0.0;
    if (match.ruleFlags & RuleLageverbesserung)
    {
        shot.aimAngle = 0.0;
        match.mustCross = match.ruleFlags & RuleMustCrossHalf;
        checkPlacement(world, shot);
        match.gamePhase = PhasePlacing;
        return;
    }
    clearHeadSpot(world);
    startAiming(world, match, shot);
}

// A spot is allowed when the cue ball overlaps no object ball (touching is allowed) and does not
// reach over the capture circle of either head-end corner pocket.
void checkPlacement(const World& world, Shot& shot)
{
    const Ball& cue = world.balls[0];
    if (firstOverlap(world, cue.x, cue.y) != 0)
    {
        shot.placementValid = 0;
        return;
    }
    shot.placementValid = square(cue.x - TableHalfLength - PocketOffset) +
                              square(std::fabs(cue.y) - TableHalfWidth - PocketOffset) >
                          CornerKeepOutSquared;
}

// Keeps the cue ball in hand between the head line and the cushions, one radius from each cushion.
void confinePlacement(World& world, Shot& shot)
{
    Ball& cue = world.balls[0];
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
    checkPlacement(world, shot);
}

// A turn starts with the aim pointing from the nearest legal ball through the cue ball, so an
// immediate shot drives the cue ball straight at that ball; a tie keeps the lower number.
void startAiming(World& world, Match& match, Shot& shot)
{
    int eightAllowed = mayPlayEight(match, world);
    Ball& cue = world.balls[0];
    int best = 0;
    double bestDistance = NearestSearchStart;
    for (int i = 1; i < BallCount; i++)
    {
        const Ball& ball = world.balls[i];
        if (ball.onTable != 1 || !isLegalBall(match, i, eightAllowed))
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
        const Ball& nearest = world.balls[best];
        shot.aimAngle = std::atan2(cue.y - nearest.y, cue.x - nearest.x) * 180.0 / std::numbers::pi;
    }
    shot.aimOriginX = cue.x;
    shot.aimOriginY = cue.y;
    shot.shotPower = 0.0;
    cue.onTable = 1;
    match.gamePhase = PhaseAiming;
}

// The cue ball in hand goes where it is asked, within the head area, and the spot is judged.
void placeCueBall(World& world, Shot& shot, double x, double y)
{
    world.balls[0].x = x;
    world.balls[0].y = y;
    confinePlacement(world, shot);
}

// Setting the cue ball in hand down starts the turn, but only on an allowed spot. Returns 1 when it
// did.
int confirmPlacement(World& world, Match& match, Shot& shot)
{
    if (match.gamePhase != PhasePlacing || shot.placementValid != 1)
    {
        return 0;
    }
    startAiming(world, match, shot);
    return 1;
}

// A fresh rack with player 0 to break, aiming at the nearest legal ball.
void newGame(World& world, Match& match, Shot& shot, Random& random)
{
    rackBalls(match, world, random);
    startAiming(world, match, shot);
}

// The aim angle points from the cue ball to the stick, so the ball leaves the opposite way. The
// shot's records start afresh with only the cue ball moving.
// The errors go onto the aim and the charged power before the shot turns them into the cue ball's
// velocity; a speed pushed below zero is no shot backwards but none at all, and above the cue's top
// speed it is cut as every shot is. Without noise nothing is drawn, so exact play stays bit for bit.
void addShotNoise(Shot& shot, ShotNoise& noise)
{
    addAimNoise(shot.aimAngle, shot.shotPower, noise);
}

// The same errors on an angle and a speed that are not yet a shot's, as a planner weighs them.
void addAimNoise(double& angle, double& speed, ShotNoise& noise)
{
    if (noise.scale == 0.0)
    {
        return;
    }
    double angleError = noise.scale * NoiseAngleSigma * drawGaussian(noise.random);
    double speedError = noise.scale * NoiseSpeedSigma * drawGaussian(noise.random);
    angle += angleError;
    double power = speed + speedError;
    power = power > 0.0 ? power : 0.0;
    speed = power < MaxShotPower ? power : MaxShotPower;
}

void shoot(World& world, Match& match, Shot& shot, double now)
{
    if (match.gamePhase != PhaseAiming)
    {
        return;
    }
    double theta = std::numbers::pi * shot.aimAngle / 180.0;
    if (shot.shotPower > MaxShotPower)
    {
        shot.shotPower = MaxShotPower;
    }
    Ball& cue = world.balls[0];
    cue.vx = -std::cos(theta) * shot.shotPower;
    cue.vy = -std::sin(theta) * shot.shotPower;
    world.movingMask = cue.mask;
    shot.pocketedMask = shot.firstContact = shot.cueCushionMask = shot.cueCushionCount = 0;
    shot.shotPower = 0.0;
    shot.shotTime = now;
    match.gamePhase = PhaseRolling;
}
