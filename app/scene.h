// The three-dimensional scene of one frame, drawn in a fixed order with each layer's GL states.
#pragma once

void drawScene();
