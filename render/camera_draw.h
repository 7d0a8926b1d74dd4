// The camera's one GL call: the frame's look-at from the drawn pose.
#pragma once

void applyCamera();
