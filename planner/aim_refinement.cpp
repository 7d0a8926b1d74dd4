#include "planner/aim_refinement.h"

#include <cmath>
#include <numbers>

#include "base/frame_clock.h"
#include "physics/ball_motion.h"
#include "planner/shot_geometry.h"

namespace
{

constexpr double Pi = std::numbers::pi;

// The object ball's direction just after the cue ball first meets it, on a table holding only the
// two balls (the path was checked open), with the cue ball set back by a fraction of one step's
// travel so the contact falls at that phase of the step. NaN when the cue ball does not meet it.
double contactDirection(const World& base, const Candidate& shot, int ball, double phase)
{
    World world;
    clearTable(world);
    const Ball& object = base.balls[ball];
    placeBall(world, ball, object.x, object.y);
    double theta = Pi * shot.angle / 180.0;
    double dirX = -std::cos(theta);
    double dirY = -std::sin(theta);
    double back = phase * shot.speed * DefaultStepLength;
    placeBall(world, 0, shot.cueX - back * dirX, shot.cueY - back * dirY, dirX * shot.speed, dirY * shot.speed);
    world.movingMask = world.balls[0].mask;
    for (int step = 0; step < ContactStepLimit && world.movingMask != 0; step++)
    {
        StepEvents events = stepWorld(world, DefaultStepLength);
        if (events.firstContact != 0)
        {
            const Ball& hit = world.balls[ball];
            return events.firstContact == ball ? std::atan2(hit.vy, hit.vx) : std::nan("");
        }
    }
    return std::nan("");
}

// The mean miss of the object ball's direction over the phases, radians; NaN when any phase misses.
double directionError(const World& world, const Candidate& shot, int ball, double wanted)
{
    double sum = 0.0;
    for (int phase = 0; phase < PhaseCount; phase++)
    {
        double direction = contactDirection(world, shot, ball, (phase + 0.5) / PhaseCount);
        if (std::isnan(direction))
        {
            return direction;
        }
        sum += wrapRadians(direction - wanted);
    }
    return sum / PhaseCount;
}

} // namespace

// Secant steps on the aim until the mean direction error vanishes; the ghost-ball aim stays when
// the steps do not converge.
void refineAim(const World& world, AimJob& job)
{
    Candidate& shot = job.shot;
    double firstAngle = shot.angle;
    double previousAngle = shot.angle;
    double previousError = directionError(world, shot, shot.ball, job.wanted);
    if (std::isnan(previousError))
    {
        return;
    }
    double angle = shot.angle + RefineProbe;
    for (int round = 0; round < RefineRounds; round++)
    {
        shot.angle = angle;
        double error = directionError(world, shot, shot.ball, job.wanted);
        if (std::isnan(error) || error == previousError)
        {
            shot.angle = firstAngle;
            return;
        }
        if (std::fabs(degrees(error)) < RefineTolerance)
        {
            return;
        }
        double step = -error * (angle - previousAngle) / (error - previousError);
        step = step > RefineMaxStep ? RefineMaxStep : (step < -RefineMaxStep ? -RefineMaxStep : step);
        previousAngle = angle;
        previousError = error;
        angle += step;
    }
    shot.angle = std::fabs(angle - firstAngle) < RefineMaxStep ? angle : firstAngle;
}
