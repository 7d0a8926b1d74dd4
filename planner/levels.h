// How well the computer plays: below its best level, the best shot found is spoilt by an error of
// the aim and the speed, drawn from a seed mixed with the balls' spots, so one seed for a whole game
// still gives each position its own miss and a replayed game the same ones.
#pragma once

#include "physics/world.h"
#include "planner/planned_shot.h"

constexpr int PlannerLevelCount = 3; // levels 1 (weakest) to 3 (its best)

// The standard deviation of the angle error in degrees and of the speed error as a fraction, by level.
constexpr double LevelAngleError[PlannerLevelCount] = {2.0, 0.6, 0.0};
constexpr double LevelSpeedError[PlannerLevelCount] = {0.2, 0.07, 0.0};
constexpr double LevelMinSpeed = 0.05; // m/s: a spoilt shot still moves the cue ball

void applyLevelError(PlannedShot& plan, const World& world, int level, unsigned seed);
