// The computer's choice of a shot: candidate shots from the ghost-ball aim at every legal ball and
// pocket, banks and safeties when no pot is open, and with ball in hand the spot as well; each one
// simulated on a copy of the game with the real step and judged by the real referee, the best few
// played again many times with the noise of the hand that will play it (or, for exact play, with a
// little more and less angle and speed), so the choice rests on what that hand makes of each shot.
#pragma once

#include "game/game.h"
#include "planner/levels.h"
#include "planner/planned_shot.h"
#include "planner/worker_pool.h"

constexpr double SafetyThreshold = 100.0; // below this expected value the safeties are searched too
constexpr double FallbackSpeed = 1.0;     // m/s of the shot played when no candidate could be judged

// planShot returns the shot as meant, before the hand's errors (addPlanNoise plays it with them). It
// is deterministic for a given game and settings whatever the pool's thread count, and without a
// pool it plans on the calling thread alone. A decision stopped through its pool returns a plan that
// is not valid.
PlannedShot planShot(const Game& game, const PlanSettings& settings, WorkerPool* pool);
