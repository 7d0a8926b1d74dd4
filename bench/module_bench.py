#!/usr/bin/python3
"""Shots per second of a full-power break through the Python module, through cuesim-sim and in the
C++ benchmark, and the module's cost per shot beyond the physics' own.

Usage: /usr/bin/python3 bench/module_bench.py [BUILD_DIR]     (default: build, configured with
-DCUESIM_PYTHON=ON and -DCUESIM_BENCH=ON). Environment: ROUNDS (default 5), SHOTS (default 200).
/usr/bin/python3 bench/module_bench.py BUILD_DIR grids   measures grids instead (module only).

Every way plays the same break: srand(7), a new rack, 7.5 m/s along the aim the game starts with,
4 ms steps until the referee has judged it. The machine is shared, so every figure is processor
time (user and system) of the process that plays, not elapsed time, the three are interleaved round
by round and the figures are medians over the rounds; a difference is the module's time per shot
minus the C++ benchmark's in the same round, as a share of the latter.
- C++: cuesim-bench's BreakShot (reset, rack, shot), nothing around it.
- module, one table per shot: cuesim.Table(seed=7) and table.shot(...) from Python, as a user
  writes it; the result carries the referee's judgement.
- module, batch: the same shot repeated as a grid from one table, the loop inside the extension.
- cuesim-sim: one process running SHOTS times 'seed 7', 'newgame', 'shot A 7.5' and printing a shot
  record each time, its whole run (start-up included) divided by SHOTS.
The difference of two noisy timings of about the same size says little on a shared machine, so the
module's fixed cost is also measured on its own: the same calls for a shot at 0 m/s, which the
physics ends in one step. That cost as a share of the C++ break is the overhead quoted last.

Grids: shots per second of elapsed time for a grid of 720 shots from the seed-7 rack (720 angles
round the circle at 2 m/s), on one thread, on one thread per core (the default), in two worker
processes of the shared pool, and on a Dask
LocalCluster of two single-threaded worker processes when Dask is installed; each result must equal
the serial one to the bit. A call's start-up is the elapsed time of a grid whose shots end in one
step (0 m/s), cut into two blocks: the cost of handing out and collecting blocks, with the pool
started anew (first call) and reused (later calls).
"""

import json
import os
import resource
import statistics
import subprocess
import sys
import time

SEED = 7
SPEED = 7.5


def cpp_break_seconds(bench):
    done = subprocess.run([bench, "--benchmark_filter=^BreakShot$", "--benchmark_format=json",
                           "--benchmark_min_time=0.5"], capture_output=True, text=True, check=True)
    case = json.loads(done.stdout)["benchmarks"][0]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[case["time_unit"]]
    return case["cpu_time"] * scale, int(case["steps"])


def module_table_seconds(cuesim, shots):
    angle = cuesim.Table(seed=SEED).aim_angle
    start = time.process_time()
    for _ in range(shots):
        table = cuesim.Table(seed=SEED)
        result = table.shot(angle, SPEED)
    return (time.process_time() - start) / shots, result.steps


def module_fixed_seconds(cuesim, shots):
    angle = cuesim.Table(seed=SEED).aim_angle
    start = time.process_time()
    for _ in range(shots):
        table = cuesim.Table(seed=SEED)
        result = table.shot(angle, 0.0)
    assert result.steps == 1
    return (time.process_time() - start) / shots


def module_batch_seconds(cuesim, shots):
    table = cuesim.Table(seed=SEED)
    angles = [table.aim_angle] * shots
    start = time.process_time()
    grid = table.batch(angles, [SPEED])
    return (time.process_time() - start) / shots, int(grid.steps[0, 0])


def simulator_seconds(simulator, angle, shots):
    script = "".join(f"seed {SEED}\nnewgame\nshot {angle!r} {SPEED!r}\n" for _ in range(shots))
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    done = subprocess.run([simulator], input=script, capture_output=True, text=True, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    spent = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return spent / shots, json.loads(done.stdout.splitlines()[0])["steps"]


def elapsed(call, rounds):
    """The median elapsed seconds of call() over rounds, and its last result."""
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        result = call()
        times.append(time.perf_counter() - start)
    return statistics.median(times), result


def grid_rates(cuesim, rounds):
    import numpy as np
    from cuesim import _batch

    table = cuesim.Table(seed=SEED)
    angles = np.linspace(-180.0, 180.0, 720, endpoint=False)
    idle = np.zeros(2 * _batch._BLOCK_SHOTS)
    serial_time, serial = elapsed(lambda: table.batch(angles, [2.0], threads=1), rounds)
    threaded_time, threaded = elapsed(lambda: table.batch(angles, [2.0]), rounds)
    assert threaded == serial
    ways = [("one thread", serial_time), (f"{_batch.available_cores()} threads", threaded_time)]
    _batch._shut_down_pool()
    first, _ = elapsed(lambda: table.batch(idle, [0.0], processes=2), 1)
    reused, _ = elapsed(lambda: table.batch(idle, [0.0], processes=2), 20 * rounds)
    pooled_time, pooled = elapsed(lambda: table.batch(angles, [2.0], processes=2), rounds)
    assert pooled == serial
    ways.append(("2 processes", pooled_time))
    try:
        import distributed
    except ImportError:
        distributed = None
    if distributed is not None:
        with distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                                      dashboard_address=None, silence_logs=40) as cluster, \
                distributed.Client(cluster) as client:
            client.wait_for_workers(2)
            table.batch(angles[:4], [2.0], client=client)
            cluster_time, remote = elapsed(lambda: table.batch(angles, [2.0], client=client), rounds)
            assert remote == serial
            ways.append(("Dask, 2 workers", cluster_time))
    print(f"grid of {angles.size} shots at 2 m/s from seed {SEED}, {_batch.available_cores()} cores; "
          f"medians of elapsed time over {rounds} rounds")
    print(f"{'way':20} {'seconds':>8} {'shots per s':>12} {'vs one thread':>14}")
    for name, seconds in ways:
        print(f"{name:20} {seconds:8.3f} {angles.size / seconds:12.0f} {serial_time / seconds:14.2f}")
    print(f"start-up of a call with 2 processes: {first * 1e3:.1f} ms starting the pool, "
          f"{reused * 1e3:.2f} ms reusing it")


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    if len(sys.argv) > 2 and sys.argv[2] == "grids":
        sys.path.insert(0, os.path.join(build, "python"))
        import cuesim

        grid_rates(cuesim, int(os.environ.get("ROUNDS", "5")))
        return
    rounds = int(os.environ.get("ROUNDS", "5"))
    shots = int(os.environ.get("SHOTS", "200"))
    sys.path.insert(0, os.path.join(build, "python"))
    import cuesim

    bench = os.path.join(build, "bench", "cuesim-bench")
    simulator = os.path.join(build, "cuesim-sim")
    angle = cuesim.Table(seed=SEED).aim_angle
    rows = {"C++ benchmark": [], "module, one table per shot": [], "module, batch": [], "cuesim-sim": []}
    overheads = {"module, one table per shot": [], "module, batch": []}
    fixed = []
    steps = set()
    for _ in range(rounds):
        cpp, cpp_steps = cpp_break_seconds(bench)
        per_table, table_steps = module_table_seconds(cuesim, shots)
        per_batch, batch_steps = module_batch_seconds(cuesim, shots)
        per_sim, sim_steps = simulator_seconds(simulator, angle, shots)
        fixed.append(module_fixed_seconds(cuesim, 20 * shots) / cpp)
        steps |= {cpp_steps, table_steps, batch_steps, sim_steps}
        for name, seconds in zip(rows, (cpp, per_table, per_batch, per_sim)):
            rows[name].append(seconds)
        overheads["module, one table per shot"].append((per_table - cpp) / cpp)
        overheads["module, batch"].append((per_batch - cpp) / cpp)
    if len(steps) != 1:
        sys.exit(f"the ways did not play the same shot: steps {sorted(steps)}")
    print(f"break at {SPEED} m/s from seed {SEED}: {steps.pop()} steps of 4 ms; medians over {rounds} rounds "
          f"of {shots} shots")
    print(f"{'way':30} {'ms per shot':>12} {'shots per s':>12} {'vs C++':>8}")
    cpp = statistics.median(rows["C++ benchmark"])
    for name, values in rows.items():
        seconds = statistics.median(values)
        print(f"{name:30} {seconds * 1e3:12.3f} {1.0 / seconds:12.1f} {seconds / cpp:8.3f}")
    for name, values in overheads.items():
        share = statistics.median(values)
        print(f"difference per shot, {name}: {share * 100:+.1f} % of the C++ break "
              f"({share * cpp * 1e6:+.0f} us)")
    share = statistics.median(fixed)
    print(f"module overhead per shot (new table, aim, shoot, judged result; a one-step shot): "
          f"{share * cpp * 1e6:.1f} us = {share * 100:.2f} % of the C++ break")


if __name__ == "__main__":
    main()
