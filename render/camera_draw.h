// The camera's one GL call: the frame's look-at from the drawn pose.
#pragma once

#include "controls/camera.h"

void applyCamera(const Camera& camera);
