/*
 * Turns the candidate the search chose into the plan the keys play, carrying the search's value
 * and simulation count.
 */
#include "planner/planned_shot.h"

#include "planner/shot_geometry.h"

PlannedShot makePlan(const Candidate& candidate, double value, int simulations)
{
    PlannedShot plan;
    plan.valid = 1;
    plan.hasPlace = candidate.hasPlace;
    plan.placeX = candidate.hasPlace ? candidate.cueX : 0.0;
    plan.placeY = candidate.hasPlace ? candidate.cueY : 0.0;
    // Candidate angles are not yet wrapped; the plan keeps its aim in -180..180.
    plan.aimAngle = wrapDegrees(candidate.angle);
    plan.speed = candidate.speed;
    plan.targetBall = candidate.ball;
    plan.targetPocket = candidate.pocket;
    plan.value = value;
    plan.simulations = simulations;
    return plan;
}
