// Speed of the physics: one simulation step with sixteen balls rolling, the steps of a table at rest,
// and a whole break shot until the referee has judged it. Every case starts from a fresh game, the
// simulator's start state, so the figures do not depend on the order the cases run in.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "base/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "game/simulation.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/world.h"

namespace
{

// Putting the rolling table back every so many steps keeps all sixteen balls moving: in 64 steps of
// 4 ms a ball at 1 m/s covers 0.26 m, so some meet each other or a cushion but none reaches a pocket
// or stops. The copy is about 3 kB, a few nanoseconds per step when spread over the 64.
constexpr int StepsBetweenRestores = 64;
constexpr double RollingSpeed = 1.0; // m/s
constexpr unsigned BreakSeed = 7;

void putBallsOnGrid(World& world, double speed)
{
    // A 4 x 4 grid over the whole cloth, each ball heading its own way.
    constexpr double GridX[4] = {-1.05, -0.35, 0.35, 1.05};
    constexpr double GridY[4] = {-0.45, -0.15, 0.15, 0.45};
    clearTable(world);
    for (int i = 0; i < BallCount; i++)
    {
        double heading = 2.0 * std::numbers::pi * i / BallCount + 0.3;
        placeBall(world, i, GridX[i % 4], GridY[i / 4], speed * std::cos(heading), speed * std::sin(heading));
    }
}

void StepSixteenBallsRolling(benchmark::State& state)
{
    Game game;
    putBallsOnGrid(game.world, RollingSpeed);
    game.world.movingMask = 0xffff;
    game.match.gamePhase = PhaseRolling;
    const World start = game.world;
    int sinceRestore = 0;
    for (auto _ : state)
    {
        if (++sinceRestore == StepsBetweenRestores)
        {
            game.world = start;
            sinceRestore = 0;
        }
        simulationStep(game);
    }
    if (game.match.gamePhase != PhaseRolling)
    {
        state.SkipWithError("the balls stopped, so the case no longer measures rolling steps");
    }
    state.SetItemsProcessed(state.iterations());
}

// Between shots the game steps in the aiming phase: held keys, view, panels and camera, no balls.
void StepAimingAtRest(benchmark::State& state)
{
    Game game;
    game.random = seededRandom(BreakSeed);
    startNewGame(game);
    for (auto _ : state)
    {
        simulationStep(game);
    }
    state.SetItemsProcessed(state.iterations());
}

// A rolling-phase step with every ball at rest is the step that ends a shot: all 120 pairs and all 16
// balls, then the referee and the start of the next turn. With every rule option off the referee
// takes the same no-foul path each time and the phase is simply set back to rolling.
void StepRollingAtRestEndsShot(benchmark::State& state)
{
    Game game;
    putBallsOnGrid(game.world, 0.0);
    game.match.ruleFlags = 0;
    for (auto _ : state)
    {
        game.match.gamePhase = PhaseRolling;
        game.world.movingMask = 0;
        simulationStep(game);
    }
    if (game.match.gamePhase != PhaseAiming)
    {
        state.SkipWithError("the referee did not start the next turn");
    }
    state.SetItemsProcessed(state.iterations());
}

// The break at full power from a fresh rack, played by the shot runner at 4 ms to its verdict.
void BreakShot(benchmark::State& state)
{
    long long steps = 0;
    for (auto _ : state)
    {
        Game game;
        game.random = seededRandom(BreakSeed);
        startNewGame(game);
        game.shot.shotPower = MaxShotPower;
        startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
        ShotPacing pacing;
        pacing.wholeGame = 1;
        ShotRun run = runShot(game, pacing, ShotWatch{});
        if (!run.verdict.judged)
        {
            state.SkipWithError("the break was not judged");
        }
        steps += run.steps;
    }
    state.counters["steps"] = benchmark::Counter((double)steps / state.iterations());
    state.counters["per_step"] =
        benchmark::Counter((double)steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(StepSixteenBallsRolling);
BENCHMARK(StepAimingAtRest);
BENCHMARK(StepRollingAtRestEndsShot);
BENCHMARK(BreakShot)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
