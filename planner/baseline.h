// The simplest player, the benchmarks' yardstick for the search: the ghost-ball aim at the first
// legal ball with an open pocket, no simulation at all.
#pragma once

#include "game/game.h"
#include "planner/planned_shot.h"

constexpr double BaselineArrivalSpeed = 0.45; // m/s the object ball keeps at the pocket
constexpr double BaselineFullHitSpeed = 2.0;  // m/s for a full hit on the nearest legal ball
constexpr double BaselineNoBallSpeed = 1.0;   // m/s when no legal ball is left to aim at

PlannedShot firstOpenPot(const Game& game);
