// The game's step, the one place that ties the systems together: by phase the ball physics and the
// referee or the held keys, then in every phase the view keys, the panel slide and the camera; the
// pacing that runs a frame's elapsed time as whole steps; and the one loop that plays a shot to the
// referee's verdict, at a fixed step or through frames, for everything that runs shots without a
// display (the simulator, the Python module, the planner and the benchmarks).
#pragma once

#include <atomic>

#include "base/random.h"
#include "game/game.h"

// Rolling friction takes 0.1 m/s off a ball's speed every second, so a ball at the cue's top speed
// rolls for 75 s if nothing stops it sooner; the longest shots seen last 16 s. A shot still rolling
// after this much simulated time never ends.
constexpr double ShotTimeLimit = 100.0; // simulated seconds
// Steps shorter than this would need more than ten million steps to reach the limit, seconds of work
// for one shot; the simulator and the module refuse them before a shot starts.
constexpr double ShortestShotStep = ShotTimeLimit / 10000000.0; // seconds
// A running shot looks at its stop flag this often, a few milliseconds of work apart at most.
constexpr int StopCheckSteps = 1024;

// How a shot is paced: every step the fixed length, or, with a longest frame above zero, frames
// of lengths drawn evenly between the two from frames, each cut into whole steps as the game cuts
// its frames. A whole-game shot runs the game's full step and advances its clock by each step, as a
// run without a display does; otherwise only the balls and the referee run, as a planner's copies need.
struct ShotPacing
{
    double stepLength = DefaultStepLength; // seconds, the fixed step
    double shortestFrame = 0.0;            // seconds, the shortest frame drawn
    double longestFrame = 0.0;             // seconds, the longest frame drawn; 0 = a fixed step
    Random frames = UnseededRandom;        // what the frame lengths draw from; advances with each frame
    int wholeGame = 0;                     // 1: full steps with the clock; 0: the balls and the referee only
};

// What a running shot reports on the way, for a caller that samples the path, may stop it or bounds
// its work: sample sees the game before the first step, every `every` steps and after the last one;
// stop is read every StopCheckSteps steps; a shot that would step beyond the budget stops there.
struct ShotWatch
{
    void (*sample)(void* context, const Game& game) = nullptr; // nullptr: nothing sampled
    void* context = nullptr;                                    // handed to sample
    int every = 1;                                              // steps between two samples, at least 1
    const std::atomic<int>* stop = nullptr;                     // non-zero: stop the shot; nullptr: never
    long long stepBudget = -1;                                  // steps the caller allows, -1 = no bound
};

enum ShotEnd
{
    ShotJudged = 0,  // the referee judged the shot
    ShotEndless = 1, // the balls still rolled after ShotTimeLimit
    ShotStopped = 2, // the stop flag was raised, or the step budget is spent
};

struct ShotRun
{
    long long steps = 0; // steps the shot took
    int end = ShotJudged; // a ShotEnd
    Verdict verdict;     // what the shot did, once judged
};

// What the shell does between the steps of a frame, as a key would between frames.
struct StepHook
{
    void (*beforeStep)(void* context, Game& game) = nullptr; // nullptr: nothing
    void* context = nullptr;                                  // handed to beforeStep
};

// A frame's steps: how many ran, and what a shot judged among them did.
struct FrameRun
{
    int steps = 0;   // steps run
    Verdict verdict; // judged = 0 when no shot ended in the frame
};

// simulationStep and runHeadlessStep return 1 when the step judged a shot, and then write its verdict
// where they are given one.
int simulationStep(Game& game, Verdict* verdict = nullptr);
int prepareFrameSteps(Game& game);
FrameRun runPhysicsSteps(Game& game, const StepHook& hook = StepHook{});
int runHeadlessStep(Game& game, double length, Verdict* verdict = nullptr);
ShotRun runShot(Game& game, ShotPacing& pacing, const ShotWatch& watch);
