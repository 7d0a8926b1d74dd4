// What a candidate is worth: each one played on a copy of the game with the real step and judged by
// the real referee, on one scale where the mean over a shot's executions is its expected worth; and
// the robust choice, which runs the best few again through the game's varying frame lengths, with
// the noise of the hand that will play them (or, for exact play, a little more and less angle and
// speed), and keeps the best by that mean.
#pragma once

#include "game/game.h"
#include "match/referee.h"
#include "planner/candidates.h"
#include "planner/worker_pool.h"

// Outcome values on one scale, so the mean over a shot's neighbours is its expected worth: a won
// game is the best and a lost one the worst; a foul hands the opponent ball in hand or a free shot,
// which is worse than any clean miss; a pot that keeps the turn is worth more than any miss, and the
// position it leaves adds up to PositionWeight on top.
constexpr double WinValue = 1000.0;
constexpr double LossValue = -1000.0;
constexpr double FoulValue = -300.0;
constexpr double PotValue = 200.0;
constexpr double PositionWeight = 60.0;    // per easy pot the cue ball has next, at most LeaveCap of them
constexpr double UnplayableValue = -1.0e9; // a spot the cue ball in hand may not take

constexpr int RobustCount = 10;         // best candidates whose neighbours are simulated too
constexpr int FinalistCount = 3;        // best of these by the mean, which get many more neighbours
constexpr double NominalWeight = 0.25;  // share of a candidate's own run in its worth for exact play
// A little more and less angle, and a little more and less speed at two sizes, each run through its
// own frame lengths as the game would run it. A small change of speed also moves the cue ball's
// contact to another phase of the step, which is what differs most between two runs of one shot.
constexpr int NeighbourCount = 6;
constexpr double NeighbourAngles[NeighbourCount] = {0.1, -0.1, 0.0, 0.0, 0.0, 0.0};       // degrees
constexpr double NeighbourSpeeds[NeighbourCount] = {0.0, 0.0, 0.01, -0.01, 0.025, -0.025}; // fractions
// The neighbours run through frames of these lengths, as the game plays them.
constexpr double FrameMin = 0.008; // seconds
constexpr double FrameMax = 0.040; // seconds

// The candidates a robust choice weighs, with their own values and their neighbours' so far.
struct Shortlist
{
    int chosen[RobustCount];      // candidate indices
    double nominals[RobustCount]; // their own values at the fixed step
    double sums[RobustCount];     // their neighbours' values summed
    int samples[RobustCount];     // neighbours summed
    int count;
    double nominalWeight;         // share of the own value in the worth: none under noise
};

// judgeShotOutcome rates a played shot for its shooter from its verdict and the game it left.
// simulateFrom plays the candidates from `first` on, with frames through seeded
// frame lengths, else at the fixed step.
// chooseRobust returns -1 when no candidate is playable or the pool's decision was stopped.
double judgeShotOutcome(const Verdict& verdict, const Game& after);
void simulateFrom(Search& search, int first, int frames, WorkerPool* pool);
int bestIndex(const Search& search, int first, int last);
int chooseRobust(Search& search, int first, int last, WorkerPool* pool, double& value);
