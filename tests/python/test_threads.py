# Grids on threads: every cell a copy of the start, so any number of threads gives the serial bits,
# the interpreter runs on beside them, and tables as values play at once on Python threads.
import threading
import time

import numpy as np
import pytest

import cuesim

ANGLES = np.linspace(-180.0, 180.0, 45, endpoint=False)
SPEEDS = [0.7, 3.0, 7.5]


@pytest.fixture(scope="module", params=["break", "free play"])
def start(request):
    if request.param == "break":
        table = cuesim.Table(seed=13)
    else:
        table = cuesim.Table(balls={0: (0.9, -0.2), 3: (-0.5, 0.4), 11: (-0.2, -0.3), 14: (0.3, 0.5)},
                             rules={"free_play": True})
    return table, table.batch(ANGLES, SPEEDS, threads=1)


def _bits(grid):
    """Every array of a grid as raw bytes, so -0.0 and 0.0 and NaN payloads count."""
    return {name: (value.dtype.str, value.shape, value.tobytes()) for name, value in vars(grid).items()}


@pytest.mark.parametrize("how", [dict(), dict(threads=2), dict(threads=3), dict(threads=64), dict(processes=2)],
                         ids=["all cores", "2 threads", "3 threads", "more threads than cells", "2 processes"])
def test_threads_give_the_serial_bits(start, how):
    table, serial = start
    before = table.copy()
    grid = table.batch(ANGLES, SPEEDS, **how)
    assert _bits(grid) == _bits(serial)
    assert table == before


def _count_while(running, counted):
    n = 0
    while not running.is_set():
        pass
    while running.is_set():
        n += 1
    counted.append(n)


def _counted_during(work):
    """How far a Python thread counts while work runs, and how long work took."""
    counted = []
    running = threading.Event()
    counter = threading.Thread(target=_count_while, args=(running, counted))
    counter.start()
    running.set()
    started = time.perf_counter()
    work()
    took = time.perf_counter() - started
    running.clear()
    counter.join()
    return counted[0], took


def test_the_interpreter_runs_beside_a_grid():
    table = cuesim.Table(seed=2)
    alone, idle = _counted_during(lambda: time.sleep(0.1))
    counted, took = _counted_during(lambda: table.batch(np.linspace(-180.0, 180.0, 240), [7.5], threads=1))
    # Holding the interpreter's lock through the grid would leave the counter only the moments
    # before the grid starts: it runs when the lock changes hands, every 5 ms, and the grid would
    # never give it up.
    assert took > 0.1 and counted > 0.1 * took * alone / idle


def test_tables_play_at_once_on_python_threads_as_they_play_alone():
    starts = [cuesim.Table(seed=seed) for seed in (31, 32, 33, 34)]
    alone = []
    for table in starts:
        played = table.copy()
        alone.append((played.shot(played.aim_angle, 7.5, step=0.001), played))
    together = [table.copy() for table in starts]
    results = [None] * len(together)

    def play(which):
        table = together[which]
        results[which] = table.shot(table.aim_angle, 7.5, step=0.001)

    threads = [threading.Thread(target=play, args=(which,)) for which in range(len(together))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for (result, played), other, table in zip(alone, results, together):
        assert other == result and table == played


def test_the_core_refuses_a_step_that_cannot_finish_before_running():
    table = cuesim.Table(seed=2)
    core = cuesim._core.Core(table._core)
    started = time.perf_counter()
    with pytest.raises(ValueError, match="step"):
        core.grid(np.array([0.0]), np.array([7.5]), 1e-9)
    core.shoot(7.5)
    rolling = cuesim._core.Core(core)
    with pytest.raises(ValueError, match="step"):
        core.run(1e-9, 0)
    # Running the steps would take seconds.
    assert time.perf_counter() - started < 0.5
    assert core.same_game(rolling)


def _task_count():
    import os
    return len(os.listdir("/proc/self/task"))


def test_grids_and_plans_share_one_pool_made_once():
    table = cuesim.Table(seed=5)
    table.batch(ANGLES[:8], SPEEDS, threads=2)
    made = _task_count()
    for threads in (2, 3, 16):
        grid = table.batch(ANGLES, SPEEDS, threads=threads)
        assert _task_count() == made, f"a grid on {threads} threads made threads of its own"
    table.plan()
    assert _task_count() == made
    assert grid.steps.shape == (len(ANGLES), len(SPEEDS))
