// How well the computer plays: each level is the noise of its hand, a multiple of the shot-error
// model's deviations (1 = the standard level of computer-pool tournaments, 5 = their high level),
// and how many noisy executions the search plays of each shot it weighs. The search knows its own
// hand, so a weaker level rates a hard pot by how often it would really make it and prefers the
// easier pot or the safer leave; the shot it chooses is then played with the same noise. The
// master's hand is exact: the game's varying frame lengths already scatter its shots, and a hand
// of its own on top cost it more games against a plain potter than it gave the ladder.
#pragma once

#include "planner/planned_shot.h"

constexpr int PlannerLevelCount = 5;  // levels 1 (weakest) to 5 (the strongest)
constexpr int DefaultGameLevel = 3;   // the game programs' level unless told
constexpr int StrongestLevel = PlannerLevelCount;

struct PlannerLevel
{
    const char* name; // a short English name for menus and help
    double noise;     // multiplier of the shot-error deviations, NoiseAngleSigma and NoiseSpeedSigma
    int samples;      // noisy executions of each shortlisted shot
    int finalSamples; // more of them for each of the best few
};

constexpr PlannerLevel PlannerLevels[PlannerLevelCount] = {
    {"beginner", 10.0, 6, 12},
    {"casual", 4.5, 6, 12},
    {"club", 1.75, 6, 18},
    {"expert", 0.75, 6, 18},
    {"master", 0.0, 6, 18},
};

// What one decision is planned for: the noise its shot will be played with (0 = exact play, when the
// search weighs a few fixed near neighbours of each shot instead), the executions it samples and the
// seed those draw from. For exact play the neighbours can be left out, so that the search trusts
// each shot's own run alone: that measures what weighing them is worth.
struct PlanSettings
{
    double noise = 0.0;
    int samples = 6;
    int finalSamples = 18;
    unsigned seed = 0;
    int ownRunOnly = 0; // 1: exact play rates each shot by its own run, without neighbours
};

// A level below 1 counts as 1 and one above the strongest as the strongest.
const PlannerLevel& plannerLevel(int level);
PlanSettings levelSettings(int level, unsigned seed);
void addPlanNoise(PlannedShot& plan, double noise, unsigned seed);
