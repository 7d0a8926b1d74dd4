// The frame clock, the physics step length and the frame statistics: the state the platform writes
// and every layer reads. The shell writes the clock once per frame; the step count turns the frame's
// elapsed time into whole physics steps of under 5 ms, so every rate in the game is independent of
// the frame rate.
#pragma once

#include "base/build_config.h"
#include "base/fields.h"

constexpr double MaxStepLength = 0.005; // seconds; every physics step is shorter than this
constexpr double TitleInterval = 0.5;   // seconds between two title updates
// A frame that arrives after a longer stall (a suspended machine) simulates only this much, so the
// game cannot freeze for minutes while it catches up; ordinary frames are far below it.
constexpr double MaxFrameDelta = 10.0; // seconds
constexpr int TitleBufferSize = 256;
constexpr int MaxWindowSide = 1 << 16; // pixels; no display is wider or taller
// The step length before the first frame is paced: a 20 ms frame in five steps.
constexpr double DefaultStepLength = 0.004; // seconds
constexpr const char* GameTitle = "Vorl's Rorerid";

// The clock, the step length and the frame statistics of one game; a table's simulated time goes
// with it. A fresh value is the clock before the first frame: at zero, the default step length and
// the window's size, which the first reshape replaces.
struct Clock
{
    double clockNow = 0.0;              // seconds since the platform clock started; 0 while initialising
    double clockPrev = 0.0;             // clockNow of the previous frame
    double frameDelta = 0.0;            // clockNow - clockPrev of the current frame
    double stepLength = DefaultStepLength; // seconds, length of each physics step of the current frame
    double titleTime = 0.0;             // clockNow at the last title update
    long long clockMilliseconds = 0;    // milliseconds since the platform clock started, never wrapping
    int stepCount = 0;                  // physics steps since the last title update
    int frameCount = 0;                 // frames drawn since the last title update
    int windowWidth = WindowWidth;      // pixels, as last reshaped
    int windowHeight = WindowHeight;    // pixels, as last reshaped, at least 1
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
    auto& [clockNow, clockPrev, frameDelta, stepLength, titleTime, clockMilliseconds, stepCount, frameCount,
           windowWidth, windowHeight, lastClockReading] = clock;
    visit(clockNow, {"clockNow", 0.0}), visit(clockPrev, {"clockPrev", 0.0}), visit(frameDelta, {"frameDelta", 0.0});
    visit(stepLength, {"stepLength", 0.0, MaxStepLength}), visit(titleTime, {"titleTime", 0.0});
    visit(clockMilliseconds, {"clockMilliseconds", 0.0, 0x1p52}), visit(stepCount, {"stepCount", 0.0});
    visit(frameCount, {"frameCount", 0.0}), visit(windowWidth, {"windowWidth", 1.0, MaxWindowSide});
    visit(windowHeight, {"windowHeight", 1.0, MaxWindowSide}), visit(lastClockReading, {"lastClockReading"});
}

double readClockSeconds(Clock& clock, int milliseconds);
double usableFrameDelta(double delta);
int countPhysicsSteps(double delta);
void advanceClock(Clock& clock, double now);
void startFrameStatistics(Clock& clock, double now);
int formatTitleIfDue(Clock& clock, char* buffer, int size);
