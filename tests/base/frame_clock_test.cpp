#include "base/frame_clock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "game/simulation.h"
#include "match/match_state.h"
#include "support/game_support.h"

TEST(FrameClock, AdvanceClockMeasuresFromThePreviousFrame)
{
    Clock clock;
    startFrameStatistics(clock, 2.5);
    advanceClock(clock, 2.516);
    EXPECT_DOUBLE_EQ(clock.frameDelta, 2.516 - 2.5);
    advanceClock(clock, 2.53);
    EXPECT_DOUBLE_EQ(clock.frameDelta, 2.53 - 2.516);
    EXPECT_EQ(clock.clockPrev, 2.53);
}

TEST(FrameClock, TitleIsWrittenOnlyAfterHalfASecondWithTheRatesOverThatInterval)
{
    Clock clock;
    startFrameStatistics(clock, 1.0);
    char title[TitleBufferSize];
    clock.clockNow = 1.5;
    clock.stepCount = 150;
    EXPECT_EQ(formatTitleIfDue(clock, title, TitleBufferSize), 0) << "exactly half a second is not yet due";
    EXPECT_EQ(clock.frameCount, 1);
    for (int frame = 0; frame < 98; frame++)
    {
        formatTitleIfDue(clock, title, TitleBufferSize);
    }
    clock.clockNow = 1.8;
    clock.stepCount = 400;
    ASSERT_EQ(formatTitleIfDue(clock, title, TitleBufferSize), 1);
    EXPECT_STREQ(title, "Vorl's Rorerid @ 125.0 fps (Physics @ 500.0 fps)");
    EXPECT_EQ(clock.frameCount, 0);
    EXPECT_EQ(clock.stepCount, 0);
    EXPECT_EQ(clock.titleTime, 1.8);
    clock.clockNow = 2.0;
    EXPECT_EQ(formatTitleIfDue(clock, title, TitleBufferSize), 0);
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
    runPhysicsSteps(game);
    EXPECT_EQ(game.clock.stepCount, 928);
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
        startFrameStatistics(clock, 2.5);
        advanceClock(clock, 2.516);
        advanceClock(clock, reading);
        EXPECT_EQ(clock.frameDelta, 0.0) << "reading " << reading;
        EXPECT_EQ(clock.clockNow, 2.516) << "reading " << reading;
        EXPECT_EQ(clock.clockPrev, 2.516) << "reading " << reading;
        advanceClock(clock, 2.532);
        EXPECT_DOUBLE_EQ(clock.frameDelta, 2.532 - 2.516) << "reading " << reading;
    }
}

// The platform's millisecond reading wraps from 2^31 - 1 to -2^31 after 24.8 days and from -1 to 0
// after 49.7; the clock runs on through both as if nothing happened, frames keep their true length
// and the title keeps being rewritten.
TEST(FrameClock, ClockRunsOnAcrossTheMillisecondWrap)
{
    struct Reading
    {
        int raw;              // milliseconds as the platform reports them
        long long continuous; // milliseconds the clock must show
    };
    constexpr long long Wrap = 1LL << 32;
    const Reading readings[] = {
        {0, 0},
        {INT_MAX - 999, INT_MAX - 999LL},
        {INT_MAX, INT_MAX},
        {INT_MIN, INT_MAX + 1LL},
        {INT_MIN + 16, INT_MAX + 17LL},
        {INT_MIN + 600, INT_MAX + 601LL},
        {-1, Wrap - 1},
        {15, Wrap + 15},
        {INT_MAX, Wrap + INT_MAX},
        {INT_MIN + 2, Wrap + INT_MAX + 3LL},
    };
    Clock clock;
    startFrameStatistics(clock, readClockSeconds(clock, readings[0].raw));
    char title[TitleBufferSize];
    for (const Reading& reading : readings)
    {
        double before = clock.clockNow;
        double titleBefore = clock.titleTime;
        advanceClock(clock, readClockSeconds(clock, reading.raw));
        EXPECT_EQ(clock.clockMilliseconds, reading.continuous) << "reading " << reading.raw;
        EXPECT_EQ(clock.clockNow, reading.continuous * 0.001) << "reading " << reading.raw;
        EXPECT_NEAR(clock.frameDelta, clock.clockNow - before, 1e-9) << "reading " << reading.raw;
        EXPECT_GE(clock.frameDelta, 0.0) << "reading " << reading.raw;
        if (formatTitleIfDue(clock, title, TitleBufferSize) == 0)
        {
            EXPECT_LE(clock.clockNow, titleBefore + TitleInterval)
                << "title not rewritten after " << reading.raw;
        }
    }
    // The last rewrite came with the reading before the last, which was more than half a second on.
    EXPECT_EQ(clock.titleTime, (Wrap + INT_MAX) * 0.001);
}
