// One ball through one physics step: sinking into a pocket, the rest test, cushions and pockets,
// leaving the playing area, the straight move, the rolling rotation and rolling friction; and the
// whole step of the world, which hands back what it did.
#pragma once

#include "physics/world.h"

void moveBall(World& world, Ball& ball, double stepLength, StepEvents& events);
void moveBalls(World& world, double stepLength, StepEvents& events);
StepEvents stepWorld(World& world, double stepLength);
