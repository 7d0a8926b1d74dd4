// The computer's choice of a shot: candidate shots from the ghost-ball aim at every legal ball and
// pocket, banks and safeties when no pot is open, and with ball in hand the spot as well; each one
// simulated on a copy of the game with the real step and judged by the real referee, the best few
// tried again with a little more and less angle and speed, and the lower levels' seeded errors.
#pragma once

#include "game/game.h"
#include "planner/levels.h"
#include "planner/planned_shot.h"
#include "planner/worker_pool.h"

constexpr double SafetyThreshold = 100.0; // below this expected value the safeties are searched too
constexpr double FallbackSpeed = 1.0;     // m/s of the shot played when no candidate could be judged

// planShot is deterministic for a given game, level and seed whatever the pool's thread count, and
// without a pool it plans on the calling thread alone; the levels below PlannerLevelCount add an
// error drawn from the seed and the balls' spots. A decision stopped through its pool returns a plan
// that is not valid.
PlannedShot planShot(const Game& game, int level, unsigned seed, WorkerPool* pool);
