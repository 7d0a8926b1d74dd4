// The game's step, the one place that ties the systems together: by phase the ball physics and the
// referee or the held keys, then in every phase the view keys, the panel slide and the camera; and
// the pacing that runs a frame's elapsed time as whole steps, or a frame of a run without a display
// as one step of a given length.
#pragma once

#include "game/game.h"

void simulationStep(Game& game);
void runPhysicsSteps(Game& game);
void runHeadlessStep(Game& game, double length);
