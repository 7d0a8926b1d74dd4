#include "app/signals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{

constexpr int QuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handlers stay with the game only; the rest of the test program keeps the default ones.
void restoreDefaultHandlers()
{
    for (int signalNumber : QuitSignals)
    {
        std::signal(signalNumber, SIG_DFL);
    }
}

} // namespace

TEST(Signals, EachQuitSignalRaisesTheFlagAndLetsTheProgramRun)
{
    for (int signalNumber : QuitSignals)
    {
        quitSignalled = 0;
        installQuitSignals();
        std::raise(signalNumber);
        EXPECT_EQ(quitSignalled, signalNumber) << "signal " << signalNumber;
    }
    restoreDefaultHandlers();
}

// The game loop answers the first signal between frames; if it never does, a second one still ends
// the program.
TEST(Signals, SecondSignalBeforeTheAnswerEndsTheProgram)
{
    for (int signalNumber : QuitSignals)
    {
        quitSignalled = 0;
        EXPECT_EXIT(
            {
                installQuitSignals();
                std::raise(SIGHUP);
                std::raise(signalNumber);
            },
            testing::KilledBySignal(signalNumber), "")
            << "signal " << signalNumber;
    }
}

// Once the game acts on a signal, further ones (a second Ctrl+C) must not end it inside its exit hook.
TEST(Signals, SignalsAfterTheAnswerAreIgnored)
{
    quitSignalled = 0;
    installQuitSignals();
    std::raise(SIGINT);
    ignoreQuitSignals();
    for (int signalNumber : QuitSignals)
    {
        std::raise(signalNumber);
    }
    EXPECT_EQ(quitSignalled, SIGINT);
    restoreDefaultHandlers();
}
