#include "planner/baseline.h"

#include "match/match_state.h"
#include "match/shot.h"
#include "physics/maths.h"
#include "planner/candidates.h"
#include "planner/shot_geometry.h"

// The ghost-ball aim at the first legal ball with an open pocket, in number and pocket order, at a
// speed that brings it there; a full hit on the nearest legal ball when none is open. With ball in
// hand it plays from the first free spot.
PlannedShot firstOpenPot(const Game& game)
{
    PlannedShot plan;
    int phase = game.match.gamePhase;
    if (phase != PhaseAiming && phase != PhasePlacing)
    {
        return plan;
    }
    int hasPlace = phase == PhasePlacing;
    double cueX = game.world.balls[0].x;
    double cueY = game.world.balls[0].y;
    if (hasPlace && !findSafetySpot(game, cueX, cueY))
    {
        cueX = HeadSpotX;
        cueY = HeadSpotY;
    }
    TablePoint cue = {cueX, cueY};
    LegalBalls legal = listLegalBalls(game);
    for (int k = 0; k < legal.count; k++)
    {
        for (int pocket = 1; pocket <= PocketCount; pocket++)
        {
            Ghost ghost;
            if (pocketAllowed(game.match, legal.balls[k], pocket) &&
                findGhost(game.world, cue, legal.balls[k], pocket, ghost))
            {
                Candidate shot = {hasPlace, cueX, cueY, aimTowards(cue, TablePoint{ghost.x, ghost.y}),
                                  potSpeed(ghost, BaselineArrivalSpeed), legal.balls[k], pocket};
                return makePlan(shot, 0.0, 0);
            }
        }
    }
    int nearest = 0;
    double nearestDistance = NearestSearchStart;
    for (int k = 0; k < legal.count; k++)
    {
        const Ball& ball = game.world.balls[legal.balls[k]];
        double d = square(ball.x - cueX) + square(ball.y - cueY);
        if (d < nearestDistance)
        {
            nearest = legal.balls[k];
            nearestDistance = d;
        }
    }
    const Ball& target = game.world.balls[nearest];
    double speed = nearestDistance == NearestSearchStart ? BaselineNoBallSpeed : BaselineFullHitSpeed;
    Candidate shot = {hasPlace, cueX, cueY, aimTowards(cue, TablePoint{target.x, target.y}), speed, 0, 0};
    return makePlan(shot, 0.0, 0);
}
