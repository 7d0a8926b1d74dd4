// Shared set-ups for the tests: each test starts from a fresh game value, usually with the balls on a
// cleared table, and hands it to what it tests.
#pragma once

#include "game/game.h"
#include "physics/world.h"

// A fresh game with the balls on a cleared table (numbers, masks and an identity orientation).
Game clearedGame();

// The distance whose square is exactly the contact limit 0.003721: two balls this far apart along
// one axis touch, and one ulp further they do not.
double contactBoundaryDistance();
// Every ball on the table at rest on its own spot, well apart, the cue ball on the head spot.
void spreadBalls(World& world);
// The determinism test's break: the rack of seed 20260413 with the break aimed a little off the apex
// at full power, the shot started and ready to run.
Game startSeededBreak();
// Starts a shot's records as the shot does, without giving the cue ball a velocity.
void beginRolling(Game& game);
// Runs simulation steps while the shot lasts; returns the number of steps, or -1 past the limit.
int runShot(Game& game, int stepLimit);
// A draw of the generator scaled to 0..1.
double randomUnit(Random& random);
// 1 when every field of the two balls holds the same bits (so -0 differs from +0).
int sameBits(const Ball& a, const Ball& b);
