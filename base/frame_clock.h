// The frame clock and the physics step length: the state the platform writes and every layer reads.
// The shell writes the clock once per frame; the step count turns the frame's elapsed time into
// whole physics steps of under 5 ms, so every rate in the game is independent of the frame rate.
#pragma once

#include "base/fields.h"

constexpr double MaxStepLength = 0.005; // seconds; every physics step is shorter than this
// A frame that arrives after a longer stall (a suspended machine) simulates only this much, so the
// game cannot freeze for minutes while it catches up; ordinary frames are far below it.
constexpr double MaxFrameDelta = 10.0; // seconds
constexpr int MaxWindowSide = 1 << 16; // pixels; no display is wider or taller
// The step length before the first frame is paced: a 20 ms frame in five steps.
constexpr double DefaultStepLength = 0.004; // seconds

// The clock and the step length of one game; a table's simulated time goes with it. A fresh value is
// the clock before the first frame: at zero, with the default step length.
struct Clock
{
    double clockNow = 0.0;              // seconds since the platform clock started; 0 while initialising
    double clockPrev = 0.0;             // clockNow of the previous frame
    double frameDelta = 0.0;            // clockNow - clockPrev of the current frame
    double stepLength = DefaultStepLength; // seconds, length of each physics step of the current frame
    long long clockMilliseconds = 0;    // milliseconds since the platform clock started, never wrapping
    int lastClockReading = 0;           // the platform's last millisecond reading, wrapping at 2^31
};

// Every member of the record, once, in its order, with the values a game holds there: what
// comparisons, hashes, saved copies and the check of a loaded game walk. A member that is a record
// itself is visited whole; the walker goes into it. The binding takes exactly the record's members,
// so a member missing here does not compile. The clock never runs backwards from its start at 0: the
// platform's readings add up unsigned steps. A frame of length 0 gives a step of length 0.
template <class Visit>
constexpr void visitFields(Clock& clock, Visit&& visit)
{
    auto& [clockNow, clockPrev, frameDelta, stepLength, clockMilliseconds, lastClockReading] = clock;
    visit(clockNow, {"clockNow", 0.0}), visit(clockPrev, {"clockPrev", 0.0}), visit(frameDelta, {"frameDelta", 0.0});
    visit(stepLength, {"stepLength", 0.0, MaxStepLength});
    visit(clockMilliseconds, {"clockMilliseconds", 0.0, 0x1p52}), visit(lastClockReading, {"lastClockReading"});
}

double readClockSeconds(Clock& clock, int milliseconds);
double usableFrameDelta(double delta);
int countPhysicsSteps(double delta);
void advanceClock(Clock& clock, double now);
void startClock(Clock& clock, double now);
