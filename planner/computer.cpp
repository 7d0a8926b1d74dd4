#include "planner/computer.h"

#include <cmath>

#include "match/referee.h"
#include "match/shot.h"

namespace
{

// One step of an approach that covers a share of what is left, at least a least speed, and lands
// exactly on the target once it is within reach, so the last value is the target's bits.
double approach(double value, double target, double share, double least)
{
    double left = target - value;
    double move = std::fabs(left) * share;
    move = move > least ? move : least;
    if (std::fabs(left) <= move)
    {
        return target;
    }
    return value + (left > 0.0 ? move : -move);
}

// The stick turns the short way round: the aim is never wrapped, so it may pass 180 degrees on
// its way, and it lands on the planned value itself, which points the same way as the turned one.
double turnTowards(double aim, double target, double share, double least)
{
    double left = std::remainder(target - aim, 360.0);
    double move = std::fabs(left) * share;
    move = move > least ? move : least;
    if (std::fabs(left) <= move)
    {
        return target;
    }
    return aim + (left > 0.0 ? move : -move);
}

} // namespace

// The glide moves the cue ball in hand as the arrow keys do, through placeCueBall, and sets it down
// as Enter does; the turn and the charge change the aim and the power as the held keys do, and the
// shot starts as releasing the charge key starts it.
int driveComputerStep(Game& game, const PlannedShot& plan, double stepLength)
{
    if (!plan.valid)
    {
        return ComputerIdle;
    }
    Shot& shot = game.shot;
    World& world = game.world;
    if (game.match.gamePhase == PhasePlacing)
    {
        const Ball& cue = world.balls[0];
        if (!plan.hasPlace || (cue.x == plan.placeX && cue.y == plan.placeY))
        {
            return confirmPlacement(world, game.match, shot) ? ComputerPlaced : ComputerIdle;
        }
        double dx = plan.placeX - cue.x;
        double dy = plan.placeY - cue.y;
        double distance = std::sqrt(dx * dx + dy * dy);
        double next = approach(0.0, distance, ComputerGlideRate * stepLength, ComputerGlideSpeed * stepLength);
        if (next == distance)
        {
            placeCueBall(world, shot, plan.placeX, plan.placeY);
        }
        else
        {
            placeCueBall(world, shot, cue.x + dx * next / distance, cue.y + dy * next / distance);
        }
        return ComputerGliding;
    }
    if (game.match.gamePhase != PhaseAiming)
    {
        return ComputerIdle;
    }
    if (shot.aimAngle != plan.aimAngle)
    {
        shot.aimAngle = turnTowards(shot.aimAngle, plan.aimAngle, ComputerTurnRate * stepLength,
                                    ComputerTurnSpeed * stepLength);
        return ComputerTurning;
    }
    if (shot.shotPower != plan.speed)
    {
        double rate = plan.speed / ComputerChargeTime;
        double power = shot.shotPower + rate * stepLength;
        shot.shotPower = power < plan.speed ? power : plan.speed;
        return ComputerCharging;
    }
    startShot(game.referee, world, game.match, shot, game.clock.clockNow);
    return ComputerShot;
}
