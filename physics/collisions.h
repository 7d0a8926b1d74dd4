// The three interactions besides rolling friction: the rebound from a cushion segment, the pull
// into and capture by a pocket, and the contact of two balls. Each also records, for the referee,
// what the shot touched.
#pragma once

#include "physics/world.h"

void collideCushions(Ball& ball);
void testPocket(Ball& ball, int pocket, double px, double py, double radius);
void testPockets(Ball& ball);
void collideBalls(Ball& a, Ball& b);
void collideBallPairs();
