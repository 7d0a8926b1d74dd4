// One physics step of the whole game: by phase the ball physics or the held keys, then in every
// phase the view keys, the panel slide and the camera.
#pragma once

void simulationStep();
