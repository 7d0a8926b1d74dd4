// The computer's choice of a shot: candidate shots from the ghost-ball aim at every legal ball and
// pocket, banks and safeties when no pot is open, and with ball in hand the spot as well; each one
// simulated on a copy of the game with the real step and judged by the real referee, the best few
// tried again with a little more and less angle and speed, and the lower levels' seeded errors.
#pragma once

#include "game/game.h"

constexpr int PlannerLevelCount = 3;  // levels 1 (weakest) to 3 (its best)
constexpr int PlannerMaxThreads = 16; // worker threads a decision may use, the caller's own included

// A shot as the keys would play it: where the cue ball in hand goes, the aim and the speed.
struct PlannedShot
{
    int valid = 0;         // 1 when the game was aiming or placing, so there was a shot to plan
    int hasPlace = 0;      // 1 when the cue ball is in hand and is set down at (placeX, placeY) first
    double placeX = 0.0;   // metres, within the head area
    double placeY = 0.0;   // metres
    double aimAngle = 0.0; // degrees, cue ball to stick as Shot::aimAngle, in -180..180
    double speed = 0.0;    // m/s, 0 < speed <= MaxShotPower
    int targetBall = 0;    // the object ball meant to drop, 0 for a safety or a break
    int targetPocket = 0;  // its pocket 1..6, 0 = none
    double value = 0.0;    // the expected outcome the search found (win 1000, loss -1000)
    int simulations = 0;   // shots simulated to their end for this decision
};

// planShot is deterministic for a given game, level and seed whatever the thread count; the levels
// below PlannerLevelCount add an error drawn from the seed and the balls' spots. judgeShotOutcome
// rates a played shot for its shooter from its verdict and the game it left.
// firstOpenPot is the simplest player, the benchmarks' baseline.
int defaultPlannerThreads();
PlannedShot planShot(const Game& game, int level, unsigned seed, int threadCount);
double judgeShotOutcome(const Verdict& verdict, const Game& after);
PlannedShot firstOpenPot(const Game& game);
