// The ghost-ball aim corrected for the stepped contact: the step finds a contact only once the balls
// overlap, by up to the distance the cue ball covers in one step, so the object ball leaves along a
// line of centres a little off the ghost-ball line. The aim is corrected until the object ball's
// mean direction, over contacts met at evenly spread phases of the step, points at the pocket.
#pragma once

#include "physics/world.h"
#include "planner/candidates.h"

constexpr int PhaseCount = 4;             // phases of the step the contact is met at
constexpr int RefineRounds = 5;           // secant steps at most
constexpr double RefineTolerance = 0.005; // degrees of the object ball's direction
constexpr double RefineProbe = 0.05;      // degrees, the first secant step
constexpr double RefineMaxStep = 3.0;     // degrees a secant step may move the aim
constexpr int ContactStepLimit = 20000;   // steps the cue ball may take to the contact

void refineAim(const World& world, AimJob& job);
