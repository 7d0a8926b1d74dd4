// The headless simulator's script interpreter: runs one command line of a table script against the
// game's core (no window, no GL) and formats what happened as one JSON record. It owns the simulated
// clock that stands in for the game's frame clock, the step length of every later step and the step
// budget that bounds how much simulation one run may ask for.
#pragma once

#include "base/frame_clock.h"

constexpr int ScriptLineMax = 4095;                     // bytes of one line, not counting its newline
constexpr int ScriptRecordSize = 32768;                 // a state record of sixteen balls needs about 12 kB
constexpr int ScriptErrorSize = 256;                    // one reason, without the program and line prefix
constexpr long long ShotStepLimit = 10000000;           // steps after which a shot counts as never ending
constexpr double DefaultScriptStep = DefaultStepLength; // seconds, the step length before any step command
constexpr long long UnlimitedStepBudget = 1LL << 62;

// What one line produced: a record to print, or the reason it could not run.
struct ScriptOutput
{
    char record[ScriptRecordSize]; // JSON object and newline; empty when the command prints nothing
    int recordLength;              // bytes in record, without a terminating zero
    char error[ScriptErrorSize];   // why the line could not run; empty when it ran
};

extern double simClock;      // simulated seconds since start; clockNow reads it
extern double simStepLength; // seconds, the length of every later step, 0 < length <= 0.005
extern long long stepBudget; // simulation steps this run may still take; a shot fails beyond it

void resetSimulator();
int runScriptLine(const char* line, int length, ScriptOutput& output);
