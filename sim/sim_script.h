// The headless simulator's script interpreter: runs one command line of a table script against the
// game's core (no window, no GL) and formats what happened as one JSON record. The interpreter's
// state is one record: the game it drives, whose clock is the simulated clock and whose step length
// is that of every later step, and the step budget that bounds how much simulation one run may ask for.
#pragma once

#include <cstdio>

#include "planner/worker_pool.h"

#include "game/game.h"
#include "match/shot.h"

constexpr int ScriptLineMax = 4095;     // bytes of one line, not counting its newline
constexpr int ScriptRecordSize = 32768; // a state record of sixteen balls needs about 12 kB
constexpr int ScriptErrorSize = 256;    // one reason, without the program and line prefix
constexpr long long UnlimitedStepBudget = 1LL << 62;
constexpr double MaxNoise = 100.0; // noise beyond this turns every aim into a random direction
// A plan simulates hundreds of shots, most of them a few hundred steps long. A run with a step budget
// must have this many steps left for it and gives them up, so a budget still bounds the run's work.
constexpr long long PlanStepCost = 100000;

// What one line produced: a record to print, or the reason it could not run.
struct ScriptOutput
{
    char record[ScriptRecordSize]; // JSON object and newline; empty when the command prints nothing
    int recordLength;              // bytes in record, without a terminating zero
    char error[ScriptErrorSize];   // why the line could not run; empty when it ran
};

// A fresh value is the start state of every run: a reset game before its first rack, whose generator
// draws what the C library's rand draws before any seed, at simulated time 0 with steps of the
// game's default length.
struct Simulator
{
    Game game;                                  // what the script drives; game.clock is the simulated clock
    long long stepBudget = UnlimitedStepBudget; // steps this run may still take; a shot fails beyond it
    ShotNoise noise;                            // the hand that plays the shots; exact until `noise`
    WorkerPool* pool = nullptr;                 // the planner's threads, the program's; none: this thread plans
};

int runScriptLine(Simulator& simulator, const char* line, int length, ScriptOutput& output);
void printCommands(FILE* out);
