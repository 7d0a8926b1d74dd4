// One ball through one physics step: sinking into a pocket, the rest test, cushions and pockets,
// leaving the playing area, the straight move, the rolling rotation and rolling friction.
#pragma once

#include "physics/world.h"

void moveBall(Ball& ball);
void moveBalls();
