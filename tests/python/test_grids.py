# Grids of shots: empty grids, results as values, the shared process pool, Ctrl-C and the progress bar.
import math
import multiprocessing
import os
import pty
import select
import signal
import subprocess
import sys
import textwrap
import time

import numpy as np
import pytest

import cuesim
from cuesim import _batch

# More shots than one block holds, so the pool gets several blocks to share out.
ANGLES = np.linspace(-30.0, 30.0, 90)
SPEEDS = [2.0, 7.5]


@pytest.fixture(scope="module")
def serial():
    table = cuesim.Table(seed=5)
    return table, table.batch(ANGLES, SPEEDS)


@pytest.mark.parametrize("angles, speeds, processes, shape", [
    ([], [2.0], None, (0, 1)),
    ([], [2.0], 2, (0, 1)),
    ([10.0], [], 2, (1, 0)),
    ([], [], 2, (0, 0)),
    (np.empty(0), np.empty(0), None, (0, 0)),
])
def test_empty_grids_give_empty_results(angles, speeds, processes, shape):
    grid = cuesim.Table(seed=1).batch(angles, speeds, processes=processes)
    assert grid.steps.shape == shape and grid.cue_x.shape == shape
    assert grid.angles.shape == (shape[0],) and grid.speeds.shape == (shape[1],)
    assert grid.dropped(3).shape == shape and grid.foul.shape == shape


def test_no_tables_give_no_grids():
    assert cuesim.evaluate([], ANGLES, SPEEDS, processes=2) == []


def test_processes_agree_with_serial_to_the_bit(serial):
    table, here = serial
    shared = table.batch(ANGLES, SPEEDS, processes=2)
    assert shared == here
    assert np.array_equal(shared.cue_x.view(np.int64), here.cue_x.view(np.int64))


def test_results_compare_as_values():
    table = cuesim.Table(seed=3)
    first = table.copy().shot(table.aim_angle, 7.5, trajectory=True)
    again = table.copy().shot(table.aim_angle, 7.5, trajectory=True)
    other = table.copy().shot(table.aim_angle + 1.0, 7.5, trajectory=True)
    assert first == again and hash(first) == hash(again)
    assert first != other and first.trajectory != other.trajectory
    assert first != table.copy().shot(table.aim_angle, 7.5)
    grid = table.batch([0.0, 90.0, 180.0], [2.0, 5.0])
    assert grid == table.batch([0.0, 90.0, 180.0], [2.0, 5.0])
    assert grid != table.batch([0.0, 90.0, 180.0], [2.0, 5.5])
    assert grid != table.batch([0.0, 90.0], [2.0, 5.0])


# Arrays compare by their values bit for bit: NaN matches NaN, but 0.0 and -0.0 differ, and so do
# equal numbers of another type.
@pytest.mark.parametrize("left, right, equal", [
    ([0.5, 1.0], [0.5, 1.0], True),
    ([0.5, np.nan], [0.5, np.nan], True),
    ([0.0, 1.0], [-0.0, 1.0], False),
    ([0.5, 1.0], np.array([0.5, 1.0], dtype=np.float32), False),
    ([0.5, 1.0], [np.nextafter(0.5, 1.0), 1.0], False),
])
def test_grid_equality_of_float_arrays(left, right, equal):
    grid = cuesim.Table(seed=3).batch([0.0, 90.0], [2.0])
    left = np.asarray(left, dtype=np.float64).reshape(2, 1)
    first = cuesim.GridResult(**{**grid.__dict__, "cue_x": left})
    second = cuesim.GridResult(**{**grid.__dict__, "cue_x": np.asarray(right).reshape(2, 1)})
    assert (first == second) is equal and (first != second) is not equal


def test_pool_is_capped_at_the_cores_and_reused(serial):
    table, here = serial
    assert table.batch(ANGLES, SPEEDS, processes=64) == here
    workers = {child.pid for child in multiprocessing.active_children()}
    assert 1 <= len(workers) <= _batch.available_cores()
    assert table.batch(ANGLES, SPEEDS, processes=64) == here
    assert {child.pid for child in multiprocessing.active_children()} == workers


def _grid_in_a_pool_worker(table):
    return table.batch(ANGLES, SPEEDS, processes=2)


def test_inside_a_daemonic_pool_worker_the_grid_runs_serially(serial):
    table, here = serial
    with multiprocessing.get_context("fork").Pool(1) as pool:
        assert pool.apply(_grid_in_a_pool_worker, (table,)) == here


# A grid far longer than the test: Ctrl-C in the terminal (SIGINT to the whole process group) must
# stop it between two blocks, with KeyboardInterrupt, and leave no worker behind.
INTERRUPTED = textwrap.dedent("""
    import numpy as np, cuesim
    table = cuesim.Table(seed=7)
    table.batch([0.0, 1.0], [2.0], processes={processes})
    print("ready", flush=True)
    table.batch(np.linspace(-180.0, 180.0, 40000), [2.0, 7.5], processes={processes})
    print("finished", flush=True)
""")


@pytest.mark.parametrize("processes", [None, 2])
def test_ctrl_c_stops_a_grid_within_a_second(processes):
    script = INTERRUPTED.format(processes=processes)
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True, start_new_session=True)
    try:
        assert child.stdout.readline() == "ready\n"
        time.sleep(0.4)
        sent = time.monotonic()
        os.killpg(child.pid, signal.SIGINT)
        child.wait(timeout=5.0)
        elapsed = time.monotonic() - sent
    finally:
        if child.poll() is None:
            os.killpg(child.pid, signal.SIGKILL)
            child.wait()
    error = child.stderr.read()
    assert "KeyboardInterrupt" in error, error
    assert child.returncode != 0 and "finished" not in child.stdout.read()
    # A second is the aim; the margin is for a machine busy with other work.
    assert elapsed < 1.5
    assert _group_ends(child.pid, within=1.0), "worker processes outlived the interrupted grid"


def _group_ends(group, within):
    deadline = time.monotonic() + within
    while time.monotonic() < deadline:
        try:
            os.killpg(group, 0)
        except ProcessLookupError:
            return True
        time.sleep(0.02)
    return False


@pytest.mark.parametrize("progress, bar", [(True, True), (False, False), (None, False)])
def test_progress_bar_on_request(capsys, serial, progress, bar):
    pytest.importorskip("tqdm", reason="the progress bar needs tqdm (Debian: python3-tqdm)")
    table, here = serial
    assert table.batch(ANGLES, SPEEDS, progress=progress) == here
    error = capsys.readouterr().err
    total = here.steps.size
    assert (f"{total}/{total}" in error) is bar, error


# On an interactive terminal the bar shows by itself once a grid has run for its delay; a grid done
# sooner leaves the terminal quiet.
SHOWN = textwrap.dedent("""
    import cuesim, cuesim._batch
    cuesim._batch._PROGRESS_DELAY = {delay}
    cuesim.Table(seed=5).batch([float(a) for a in range(-30, 30)], [2.0, 7.5])
""")


@pytest.mark.parametrize("delay, bar", [(0.0, True), (60.0, False)])
def test_progress_bar_shows_by_itself_on_a_terminal(delay, bar):
    pytest.importorskip("tqdm", reason="the progress bar needs tqdm (Debian: python3-tqdm)")
    leader, follower = pty.openpty()
    child = subprocess.Popen([sys.executable, "-c", SHOWN.format(delay=delay)], stderr=follower)
    os.close(follower)
    seen = b""
    while True:
        ready, _, _ = select.select([leader], [], [], 10.0)
        if not ready:
            break
        try:
            chunk = os.read(leader, 4096)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
    os.close(leader)
    assert child.wait(timeout=10.0) == 0, seen
    assert (b"/120 [" in seen) is bar, seen


def test_many_positions_in_one_call():
    tables = [cuesim.Table(seed=seed) for seed in (1, 2)]
    tables.append(cuesim.Table(balls={0: (0.9, -0.2), 3: (-0.5, 0.4), 8: (-1.0, -0.1)}))
    grids = cuesim.evaluate(tables, ANGLES, SPEEDS, processes=2)
    assert grids == [table.batch(ANGLES, SPEEDS) for table in tables]
    assert not math.isnan(grids[2].cue_x.sum())
