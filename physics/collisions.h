// The three interactions besides rolling friction: the rebound from a cushion segment, the pull
// into and capture by a pocket, and the contact of two balls. Each also records in the step's
// events what the cue ball touched and what the pockets took.
#pragma once

#include "physics/world.h"

void collideCushions(Ball& ball, StepEvents& events);
void collideEverySegment(Ball& ball, StepEvents& events);
void testPocket(Ball& ball, int pocket, double px, double py, double radius, double stepLength,
                StepEvents& events);
void testPockets(Ball& ball, double stepLength, StepEvents& events);
void collideBalls(Ball& a, Ball& b, StepEvents& events);
void collideBallPairs(World& world, StepEvents& events);
