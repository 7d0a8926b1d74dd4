// A fuzz entry point over the GL-free game. It reads its input as a sequence of events: key presses
// and releases of any code, Shift, frames of any length (zero, tiny, negative, not a number, long
// stalls and a clock that jumps anywhere), new games and shots; runs each through the same core
// functions the game shell calls, and checks the game's invariants after every event and frame.
// libFuzzer drives it in a Clang build; the replay driver and the core tests drive it with
// pseudo-random inputs in any build.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int CoreFuzzStepBudget = 20000; // physics steps per input, so no input runs for long
constexpr int CoreFuzzInputMax = 4096;    // bytes per generated input, the fuzzer's -max_len

extern long long coreFuzzEventsRun;  // events of all inputs so far
extern long long coreFuzzStepsRun;   // physics steps of all inputs so far
extern long long coreFuzzShotsRun;   // shots taken (phase changed to rolling) in all inputs so far
extern long long coreFuzzShotsEnded; // shots judged (rolling ended) in all inputs so far

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Writes one pseudo-random input of well-formed events from the xorshift state; returns its length.
int buildCoreFuzzInput(uint64_t& state, uint8_t* buffer, int capacity);
