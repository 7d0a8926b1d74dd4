#include "base/frame_clock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/simulation.h"
#include "match/match_state.h"
#include "support/game_support.h"

TEST(FrameClock, AdvanceClockMeasuresFromThePreviousFrame)
{
    Clock clock;
    startClock(clock, 2.5);
    advanceClock(clock, 2.516);
    EXPECT_DOUBLE_EQ(clock.frameDelta, 2.516 - 2.5);
    advanceClock(clock, 2.53);
    EXPECT_DOUBLE_EQ(clock.frameDelta, 2.53 - 2.516);
    EXPECT_EQ(clock.clockPrev, 2.53);
}

// Every millisecond delta up to the stall limit, as the counter gives them: each step stays below
// 5 ms, with at most one step more than the whole 5 ms periods. The rounded quotient of some whole
// multiples of 5 ms (0.295 s, 4.635 s) falls just short and would otherwise give steps of a full 5 ms.
TEST(FrameClock, EveryMillisecondDeltaGivesStepsUnderFiveMilliseconds)
{
    Game game = clearedGame();
    game.match.gamePhase = PhaseGameOver;
    for (int milliseconds = 0; milliseconds <= 10000; milliseconds++)
    {
        double delta = milliseconds * 0.001;
        int steps = countPhysicsSteps(delta);
        ASSERT_LT(delta / steps, MaxStepLength) << milliseconds << " ms";
        ASSERT_GE(steps, (int)(delta / MaxStepLength + 1)) << milliseconds << " ms";
        ASSERT_LE(steps, milliseconds / 5 + 1)
            << milliseconds << " ms: more steps than 5 ms periods plus one";
    }
    game.clock.frameDelta = 4.635;
    EXPECT_EQ(runPhysicsSteps(game).steps, 928);
    EXPECT_LT(game.clock.stepLength, MaxStepLength);
}

// A clock reading that is not a finite number leaves the clock where it was and gives a frame of
// length 0; the next good reading measures from the last good one.
TEST(FrameClock, NonFiniteClockReadingIsIgnored)
{
    const double readings[] = {std::nan(""), INFINITY, -INFINITY};
    for (double reading : readings)
    {
        Clock clock;
        startClock(clock, 2.5);
        advanceClock(clock, 2.516);
        advanceClock(clock, reading);
        EXPECT_EQ(clock.frameDelta, 0.0) << "reading " << reading;
        EXPECT_EQ(clock.clockNow, 2.516) << "reading " << reading;
        EXPECT_EQ(clock.clockPrev, 2.516) << "reading " << reading;
        advanceClock(clock, 2.532);
        EXPECT_DOUBLE_EQ(clock.frameDelta, 2.532 - 2.516) << "reading " << reading;
    }
}
