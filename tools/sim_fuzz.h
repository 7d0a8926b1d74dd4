// The fuzz entry point of the script interpreter: runs arbitrary bytes as one script from the start
// state, within a step budget, and aborts when an output record is malformed or a line breaks an
// invariant of the ball records. libFuzzer calls it; the random-input driver calls it too.
#pragma once

#include <cstddef>
#include <cstdint>

// Steps one input may simulate: enough for a break shot and some more, so that an input full of shots
// or of tiny step lengths still runs in milliseconds.
constexpr long long FuzzStepBudget = 30000;

extern long long fuzzLinesRun; // lines that ran, over all inputs so far
extern long long fuzzShotsRun; // shots among them
extern long long fuzzStepsRun; // simulation steps of those shots

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
