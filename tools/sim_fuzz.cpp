#include "tools/sim_fuzz.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "match/match_state.h"
#include "physics/world.h"
#include "sim/sim_script.h"
#include "tools/json_check.h"

long long fuzzLinesRun;
long long fuzzShotsRun;
long long fuzzStepsRun;

namespace
{

[[noreturn]] void failCheck(const char* what, const char* line, int length)
{
    fprintf(stderr, "sim fuzz: %s after the line '%.*s'\n", what, length < 200 ? length : 200, line);
    abort();
}

int isFiniteBall(const Ball& ball)
{
    int finite = std::isfinite(ball.x) && std::isfinite(ball.y) && std::isfinite(ball.vx) &&
                 std::isfinite(ball.vy) && std::isfinite(ball.fallProgress) && std::isfinite(ball.fallSpeed);
    for (double element : ball.orientation)
    {
        finite = finite && std::isfinite(element);
    }
    return finite;
}

// What must hold after every line: records are well-formed JSON, a failed line says why, the ball
// records keep their identity and finite values (every input is bounded, so a NaN or an infinity
// can only come from the physics), and no line leaves a shot running.
void checkLine(const Game& game, const ScriptOutput& output, int ran, const char* line, int length)
{
    if (ran && output.recordLength > 0 && !isJsonRecord(output.record, output.recordLength))
    {
        failCheck("malformed record", line, length);
    }
    if (!ran && output.error[0] == 0)
    {
        failCheck("a failed line without a reason", line, length);
    }
    for (int i = 0; i < BallCount; i++)
    {
        const Ball& ball = game.world.balls[i];
        if (ball.number != i || ball.mask != 1 << i)
        {
            failCheck("a ball lost its number or mask", line, length);
        }
        if (!isFiniteBall(ball))
        {
            failCheck("a ball value is not finite", line, length);
        }
    }
    int phase = game.match.gamePhase;
    if (ran && (phase < PhaseGameOver || phase > PhasePlacing || phase == PhaseRolling))
    {
        failCheck("a line left the phase rolling or out of range", line, length);
    }
}

} // namespace

// The input is split at newlines as the program reads a script; the first line that cannot run ends
// the input, as it ends the program. Each input starts from a fresh simulator, as the program does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Simulator simulator;
    simulator.stepBudget = FuzzStepBudget;
    ScriptOutput output;
    const char* text = (const char*)data;
    size_t start = 0;
    while (start < size)
    {
        const char* newline = (const char*)memchr(text + start, '\n', size - start);
        size_t end = newline != nullptr ? (size_t)(newline - text) : size;
        size_t length = end - start;
        int clipped = length > (size_t)ScriptLineMax ? ScriptLineMax + 1 : (int)length;
        int ran = runScriptLine(simulator, text + start, clipped, output);
        checkLine(simulator.game, output, ran, text + start, clipped);
        if (!ran)
        {
            break;
        }
        fuzzLinesRun++;
        if (strncmp(output.record, "{\"type\":\"shot\"", 14) == 0)
        {
            fuzzShotsRun++;
        }
        start = end + 1;
    }
    fuzzStepsRun += FuzzStepBudget - simulator.stepBudget;
    return 0;
}
