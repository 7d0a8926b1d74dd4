#include "app/frame_stats.h"

#include <gtest/gtest.h>

#include <climits>

#include "base/frame_clock.h"

TEST(FrameStats, TitleIsWrittenOnlyAfterHalfASecondWithTheRatesOverThatInterval)
{
    FrameStats stats;
    startFrameStats(stats, 1.0);
    char title[TitleBufferSize];
    stats.stepCount = 150;
    EXPECT_EQ(formatTitleIfDue(stats, 1.5, title, TitleBufferSize), 0)
        << "exactly half a second is not yet due";
    EXPECT_EQ(stats.frameCount, 1);
    for (int frame = 0; frame < 98; frame++)
    {
        formatTitleIfDue(stats, 1.5, title, TitleBufferSize);
    }
    stats.stepCount = 400;
    ASSERT_EQ(formatTitleIfDue(stats, 1.8, title, TitleBufferSize), 1);
    EXPECT_STREQ(title, "Vorl's Rorerid @ 125.0 fps (Physics @ 500.0 fps)");
    EXPECT_EQ(stats.frameCount, 0);
    EXPECT_EQ(stats.stepCount, 0);
    EXPECT_EQ(stats.titleTime, 1.8);
    EXPECT_EQ(formatTitleIfDue(stats, 2.0, title, TitleBufferSize), 0);
}

// The platform's millisecond reading wraps from 2^31 - 1 to -2^31 after 24.8 days and from -1 to 0
// after 49.7; the clock runs on through both as if nothing happened, frames keep their true length
// and the title keeps being rewritten.
TEST(FrameStats, ClockAndTitleRunOnAcrossTheMillisecondWrap)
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
    FrameStats stats;
    const double start = readClockSeconds(clock, readings[0].raw);
    startClock(clock, start);
    startFrameStats(stats, start);
    char title[TitleBufferSize];
    for (const Reading& reading : readings)
    {
        double before = clock.clockNow;
        double titleBefore = stats.titleTime;
        advanceClock(clock, readClockSeconds(clock, reading.raw));
        EXPECT_EQ(clock.clockMilliseconds, reading.continuous) << "reading " << reading.raw;
        EXPECT_EQ(clock.clockNow, reading.continuous * 0.001) << "reading " << reading.raw;
        EXPECT_NEAR(clock.frameDelta, clock.clockNow - before, 1e-9) << "reading " << reading.raw;
        EXPECT_GE(clock.frameDelta, 0.0) << "reading " << reading.raw;
        if (formatTitleIfDue(stats, clock.clockNow, title, TitleBufferSize) == 0)
        {
            EXPECT_LE(clock.clockNow, titleBefore + TitleInterval)
                << "title not rewritten after " << reading.raw;
        }
    }
    // The last rewrite came with the reading before the last, which was more than half a second on.
    EXPECT_EQ(stats.titleTime, (Wrap + INT_MAX) * 0.001);
}
