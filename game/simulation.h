// The game's step, the one place that ties the systems together: by phase the ball physics and the
// referee or the held keys, then in every phase the view keys, the panel slide and the camera; and
// the pacing that runs a frame's elapsed time as whole steps, or a frame of a run without a display
// as one step of a given length. A shot can also be run to its end with only the rolling phase's work,
// the physics and the referee, as a planner does on copies of a game.
#pragma once

#include "game/game.h"

void simulationStep(Game& game);
int prepareFrameSteps(Game& game);
int runPhysicsSteps(Game& game);
void runHeadlessStep(Game& game, double length);
int runShotToEnd(Game& game, double stepLength, int stepLimit);
