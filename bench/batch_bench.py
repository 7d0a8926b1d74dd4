#!/usr/bin/python3
"""Grids of shots through the Python module: shots per second on one thread and on threads, a call's
start-up, and the module's cost per shot against a break.

Usage: /usr/bin/python3 bench/batch_bench.py [BUILD_DIR]   (default: build, configured with
-DCUESIM_PYTHON=ON). Environment: ROUNDS (default 5), THREADS (default: every core this process
may use).

- Grid: 720 shots from the seed-7 rack, 360 angles round the circle at 2 and 7.5 m/s, with
  threads=1 and with threads=THREADS; both must give the same bits. Shots per second of elapsed
  time, and the processor time per shot, which shows what the threads cost beyond the work.
- Start-up: the elapsed time of a call whose one shot ends in the first step (0 m/s), with
  threads=THREADS: output arrays, the copy of the start, starting and joining the threads.
- Overhead: the module's fixed cost for one shot, a new table and table.shot(...) at 0 m/s, which
  the physics ends in one step, as a share of the processor time of the full-power break that
  table.shot(...) plays from the same table; likewise a grid cell's fixed cost (0 m/s cells)
  against a break cell.
Figures are medians over the rounds, and for the grids also the fastest round of each; the rounds
interleave the cases so that a busy machine slows them alike.
"""

import os
import statistics
import sys
import time

import numpy as np

SEED = 7


def available_cores():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def grid_run(cuesim, table, threads):
    angles = np.linspace(-180.0, 180.0, 360, endpoint=False)
    speeds = [2.0, 7.5]
    started, cpu = time.perf_counter(), time.process_time()
    grid = table.batch(angles, speeds, threads=threads)
    elapsed, cpu = time.perf_counter() - started, time.process_time() - cpu
    return grid, grid.steps.size / elapsed, cpu / grid.steps.size


def start_up_seconds(cuesim, table, threads, calls=200):
    times = []
    for _ in range(calls):
        started = time.perf_counter()
        table.batch([0.0], [0.0], threads=threads)
        times.append(time.perf_counter() - started)
    return statistics.median(times)


def shot_seconds(cuesim, speed, shots):
    angle = cuesim.Table(seed=SEED).aim_angle
    start = time.process_time()
    for _ in range(shots):
        cuesim.Table(seed=SEED).shot(angle, speed)
    return (time.process_time() - start) / shots


def cell_seconds(cuesim, speed, cells):
    table = cuesim.Table(seed=SEED)
    start = time.process_time()
    table.batch([table.aim_angle] * cells, [speed], threads=1)
    return (time.process_time() - start) / cells


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    sys.path.insert(0, os.path.join(build, "python"))
    import cuesim

    rounds = int(os.environ.get("ROUNDS", "5"))
    threads = int(os.environ.get("THREADS", str(available_cores())))
    table = cuesim.Table(seed=SEED)
    rows = {key: [] for key in ("serial", "threads", "serial cpu", "threads cpu", "start-up", "fixed", "break",
                                "fixed cell", "break cell")}
    serial_grid, _, _ = grid_run(cuesim, table, 1)
    for _ in range(rounds):
        grid, rate, cpu = grid_run(cuesim, table, 1)
        assert grid == serial_grid
        rows["serial"].append(rate)
        rows["serial cpu"].append(cpu)
        grid, rate, cpu = grid_run(cuesim, table, threads)
        assert grid == serial_grid, "threads changed the results"
        rows["threads"].append(rate)
        rows["threads cpu"].append(cpu)
        rows["start-up"].append(start_up_seconds(cuesim, table, threads))
        rows["fixed"].append(shot_seconds(cuesim, 0.0, 2000))
        rows["break"].append(shot_seconds(cuesim, 7.5, 100))
        rows["fixed cell"].append(cell_seconds(cuesim, 0.0, 20000))
        rows["break cell"].append(cell_seconds(cuesim, 7.5, 200))
    median = {key: statistics.median(values) for key, values in rows.items()}
    print(f"grid of 720 shots, median of {rounds} rounds")
    print(f"  threads=1:  {median['serial']:8.0f} shots/s   {median['serial cpu'] * 1e6:6.1f} us processor time per shot")
    print(f"  threads={threads}:  {median['threads']:8.0f} shots/s   {median['threads cpu'] * 1e6:6.1f} us processor time "
          f"per shot   ({median['threads'] / median['serial']:.2f}x)")
    # On a shared machine the fastest round is the one the other work disturbed least.
    print(f"  fastest rounds: {max(rows['serial']):.0f} and {max(rows['threads']):.0f} shots/s "
          f"({max(rows['threads']) / max(rows['serial']):.2f}x)")
    print(f"start-up of a call with threads={threads}: {median['start-up'] * 1e3:.3f} ms")
    print(f"break through table.shot: {median['break'] * 1e6:.0f} us; fixed cost per shot {median['fixed'] * 1e6:.1f} us "
          f"= {100 * median['fixed'] / median['break']:.2f} %")
    print(f"break as a grid cell: {median['break cell'] * 1e6:.0f} us; fixed cost per cell "
          f"{median['fixed cell'] * 1e6:.2f} us = {100 * median['fixed cell'] / median['break cell']:.2f} %")


if __name__ == "__main__":
    main()
