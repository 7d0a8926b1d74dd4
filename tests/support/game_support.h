// Shared set-ups for the tests: every test starts from a cleared game through resetGame, because all
// state is global.
#pragma once

#include "physics/world.h"

void resetGame();

// The distance whose square is exactly the contact limit 0.003721: two balls this far apart along
// one axis touch, and one ulp further they do not.
double contactBoundaryDistance();
// Every ball on the table at rest on its own spot, well apart, the cue ball on the head spot.
void spreadBalls();
// Starts a shot's records as the shot does, without giving the cue ball a velocity.
void beginRolling();
// Runs simulation steps while the shot lasts; returns the number of steps, or -1 past the limit.
int runShot(int stepLimit);
// A draw of the seeded generator scaled to 0..1.
double randomUnit();
// 1 when every field of the two balls holds the same bits (so -0 differs from +0).
int sameBits(const Ball& a, const Ball& b);
