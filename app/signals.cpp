#include "app/signals.h"

volatile std::sig_atomic_t quitSignalled;

namespace
{

constexpr int QuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Nothing but async-signal-safe work here. A second signal while the first is still unanswered means
// the game loop is not getting round to it, so that one ends the program the default way.
void requestQuit(int signalNumber)
{
    if (quitSignalled != 0)
    {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    quitSignalled = signalNumber;
}

} // namespace

void installQuitSignals()
{
    for (int signalNumber : QuitSignals)
    {
        std::signal(signalNumber, requestQuit);
    }
}

void ignoreQuitSignals()
{
    for (int signalNumber : QuitSignals)
    {
        std::signal(signalNumber, SIG_IGN);
    }
}
