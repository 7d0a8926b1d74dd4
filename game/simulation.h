// The game's step, the one place that ties the systems together: by phase the ball physics and the
// referee or the held keys, then in every phase the view keys, the panel slide and the camera; and
// the pacing that runs a frame's elapsed time as whole steps.
#pragma once

void simulationStep();
void runPhysicsSteps();
