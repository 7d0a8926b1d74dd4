// Speed of the physics: one simulation step with sixteen balls rolling, the steps of a table at rest,
// and a whole break shot until the referee has judged it. Every case starts from the simulator's
// start state, so the figures do not depend on the order the cases run in.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "base/frame_clock.h"
#include "game/simulation.h"
#include "match/match_state.h"
#include "match/shot.h"
#include "physics/world.h"
#include "tools/sim_script.h"

namespace
{

// Restoring the rolling table every so many steps keeps all sixteen balls moving: in 64 steps of 4 ms
// a ball at 1 m/s covers 0.26 m, so some meet each other or a cushion but none reaches a pocket or
// stops. The restore copies about 3 kB, a few nanoseconds per step when spread over the 64.
constexpr int StepsBetweenRestores = 64;
constexpr double RollingSpeed = 1.0; // m/s
constexpr unsigned BreakSeed = 7;

struct TableSnapshot
{
    Ball balls[BallCount];
    int movingMask;
};

void putBallsOnGrid(double speed)
{
    // A 4 x 4 grid over the whole cloth, each ball heading its own way.
    constexpr double GridX[4] = {-1.05, -0.35, 0.35, 1.05};
    constexpr double GridY[4] = {-0.45, -0.15, 0.15, 0.45};
    clearTable();
    for (int i = 0; i < BallCount; i++)
    {
        double heading = 2.0 * std::numbers::pi * i / BallCount + 0.3;
        placeBall(i, GridX[i % 4], GridY[i / 4], speed * std::cos(heading), speed * std::sin(heading));
    }
}

TableSnapshot takeSnapshot()
{
    TableSnapshot snapshot = {};
    for (int i = 0; i < BallCount; i++)
    {
        snapshot.balls[i] = balls[i];
    }
    snapshot.movingMask = movingMask;
    return snapshot;
}

void restoreSnapshot(const TableSnapshot& snapshot)
{
    for (int i = 0; i < BallCount; i++)
    {
        balls[i] = snapshot.balls[i];
    }
    movingMask = snapshot.movingMask;
}

void StepSixteenBallsRolling(benchmark::State& state)
{
    resetSimulator();
    putBallsOnGrid(RollingSpeed);
    movingMask = 0xffff;
    gamePhase = PhaseRolling;
    const TableSnapshot start = takeSnapshot();
    int sinceRestore = 0;
    for (auto _ : state)
    {
        if (++sinceRestore == StepsBetweenRestores)
        {
            restoreSnapshot(start);
            sinceRestore = 0;
        }
        simulationStep();
    }
    if (gamePhase != PhaseRolling)
    {
        state.SkipWithError("the balls stopped, so the case no longer measures rolling steps");
    }
    state.SetItemsProcessed(state.iterations());
}

// Between shots the game steps in the aiming phase: held keys, view, panels and camera, no balls.
void StepAimingAtRest(benchmark::State& state)
{
    resetSimulator();
    srand(BreakSeed);
    newGame();
    for (auto _ : state)
    {
        simulationStep();
    }
    state.SetItemsProcessed(state.iterations());
}

// A rolling-phase step with every ball at rest is the step that ends a shot: all 120 pairs and all 16
// balls, then the referee and the start of the next turn. With every rule option off the referee
// takes the same no-foul path each time and the phase is simply set back to rolling.
void StepRollingAtRestEndsShot(benchmark::State& state)
{
    resetSimulator();
    putBallsOnGrid(0.0);
    ruleFlags = 0;
    for (auto _ : state)
    {
        gamePhase = PhaseRolling;
        movingMask = 0;
        simulationStep();
    }
    if (gamePhase != PhaseAiming)
    {
        state.SkipWithError("the referee did not start the next turn");
    }
    state.SetItemsProcessed(state.iterations());
}

// The break at full power from a fresh rack, stepped at 4 ms until the referee has judged it.
void BreakShot(benchmark::State& state)
{
    long long steps = 0;
    for (auto _ : state)
    {
        resetSimulator();
        srand(BreakSeed);
        newGame();
        shotPower = MaxShotPower;
        shoot();
        while (gamePhase == PhaseRolling)
        {
            simulationStep();
            steps++;
        }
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
