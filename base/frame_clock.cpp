#include "base/frame_clock.h"

#include <cassert>
#include <cmath>


// The platform counts milliseconds in an int that wraps after 2^31 ms (24.8 days) to -2^31, so its
// readings repeat every 2^32 ms. The step from the last reading taken modulo 2^32 is the true time
// that passed, as long as two readings come less than 49.7 days apart; added up, the steps give a
// clock that never jumps back. Before the first wrap it equals the reading exactly.
double readClockSeconds(Clock& clock, int milliseconds)
{
    unsigned step = (unsigned)milliseconds - (unsigned)clock.lastClockReading;
    clock.lastClockReading = milliseconds;
    clock.clockMilliseconds += step;
    return clock.clockMilliseconds * 0.001;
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
void advanceClock(Clock& clock, double now)
{
    if (!std::isfinite(now))
    {
        clock.frameDelta = 0.0;
        return;
    }
    clock.clockNow = now;
    clock.frameDelta = clock.clockNow - clock.clockPrev;
    clock.clockPrev = clock.clockNow;
}

// The first frame measures from here, not from the platform clock's start.
void startClock(Clock& clock, double now)
{
    clock.clockPrev = now;
}
