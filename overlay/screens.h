// The screens drawn over the scene in window pixels: the referee message or the welcome lines, the
// key help and rules panels, and the ball overview with the players and their groups.
#pragma once

void initOverlay();
void overlayPass();
