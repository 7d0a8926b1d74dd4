#include "base/frame_clock.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "base/build_config.h"

double clockNow;
double clockPrev;
double frameDelta;
double stepLength;
int stepCount;
int frameCount;
double titleTime;
int windowWidth;
int windowHeight;
int lastClockReading;
long long clockMilliseconds;

// The platform counts milliseconds in an int that wraps after 2^31 ms (24.8 days) to -2^31, so its
// readings repeat every 2^32 ms. The step from the last reading taken modulo 2^32 is the true time
// that passed, as long as two readings come less than 49.7 days apart; added up, the steps give a
// clock that never jumps back. Before the first wrap it equals the reading exactly.
double readClockSeconds(int milliseconds)
{
    unsigned step = (unsigned)milliseconds - (unsigned)lastClockReading;
    lastClockReading = milliseconds;
    clockMilliseconds += step;
    return clockMilliseconds * 0.001;
}

// The clock before the first frame: at zero, the default step length and the window's size, which the
// first reshape replaces.
void resetFrameClock()
{
    clockNow = 0.0;
    clockPrev = 0.0;
    frameDelta = 0.0;
    stepLength = DefaultStepLength;
    stepCount = 0;
    frameCount = 0;
    titleTime = 0.0;
    windowWidth = WindowWidth;
    windowHeight = WindowHeight;
    lastClockReading = 0;
    clockMilliseconds = 0;
}

void saveClock(ClockState& state)
{
    state.clockNow = clockNow;
    state.clockPrev = clockPrev;
    state.frameDelta = frameDelta;
    state.stepLength = stepLength;
    state.titleTime = titleTime;
    state.stepCount = stepCount;
    state.frameCount = frameCount;
    state.windowWidth = windowWidth;
    state.windowHeight = windowHeight;
    state.lastClockReading = lastClockReading;
    state.clockMilliseconds = clockMilliseconds;
}

void restoreClock(const ClockState& state)
{
    clockNow = state.clockNow;
    clockPrev = state.clockPrev;
    frameDelta = state.frameDelta;
    stepLength = state.stepLength;
    titleTime = state.titleTime;
    stepCount = state.stepCount;
    frameCount = state.frameCount;
    windowWidth = state.windowWidth;
    windowHeight = state.windowHeight;
    lastClockReading = state.lastClockReading;
    clockMilliseconds = state.clockMilliseconds;
}

// A delta below zero (the millisecond counter wrapping) or not a number counts as 0; one beyond the
// stall limit counts as the limit.
double usableFrameDelta(double delta)
{
    if (!(delta > 0.0))
    {
        return 0.0;
    }
    return delta < MaxFrameDelta ? delta : MaxFrameDelta;
}

// The largest whole number of 5 ms periods in a usable delta, plus one, so the steps add up to the
// delta and each stays below 5 ms (20 ms gives 5 steps of 4 ms). The quotient is rounded: for some
// whole multiples of 5 ms (0.295 s, 4.635 s) it falls just short of the whole number, the extra step
// is lost and the steps would be a full 5 ms long, so such a delta gets its step back.
int countPhysicsSteps(double delta)
{
    // Only a usable delta: a larger one would overflow the count, a negative one give no step.
    assert(delta >= 0.0 && delta <= MaxFrameDelta);
    int steps = (int)(delta / MaxStepLength + 1);
    if (delta / steps >= MaxStepLength)
    {
        steps++;
    }
    return steps;
}

// A reading that is not a finite number would stay in clockPrev, make every later delta not a number
// and turn the circling camera by it; it is ignored, and its frame has a delta of 0.
void advanceClock(double now)
{
    if (!std::isfinite(now))
    {
        frameDelta = 0.0;
        return;
    }
    clockNow = now;
    frameDelta = clockNow - clockPrev;
    clockPrev = clockNow;
}

void startFrameStatistics(double now)
{
    clockPrev = now;
    titleTime = now;
    stepCount = 0;
    frameCount = 0;
}

// Counts the frame just drawn; twice a second writes the rates since the last update into the buffer
// and returns 1, else returns 0.
int formatTitleIfDue(char* buffer, int size)
{
    frameCount++;
    if (!(clockNow > titleTime + TitleInterval))
    {
        return 0;
    }
    double elapsed = clockNow - titleTime;
    snprintf(buffer, size, "%s @ %.1f fps (Physics @ %.1f fps)", GameTitle, frameCount / elapsed,
             stepCount / elapsed);
    stepCount = 0;
    frameCount = 0;
    titleTime = clockNow;
    return 1;
}
