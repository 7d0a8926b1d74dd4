"""Shots over grids of angles and speeds: in this process, shared out among worker processes, or
spread over the workers of a Dask cluster.

Every grid is cut into blocks of a few dozen shots. Each block runs the core's own grid loop from the
table's saved state, so a block's results do not depend on where it ran or on how the grid was cut,
and the blocks pasted together equal one serial run to the bit. Between blocks this process takes
its turn again: it notices Ctrl-C, moves the progress bar and hands out the next block.
"""

import atexit
import math
import multiprocessing
import os
import signal
import sys
import threading
from concurrent.futures import FIRST_COMPLETED, ProcessPoolExecutor, wait
from concurrent.futures.process import BrokenProcessPool

import numpy as np

from . import _core

# About 64 shots at the default 4 ms step take 40 to 90 ms, short enough for Ctrl-C to stop a grid at
# once and long enough that handing a block to a worker costs under one per cent. A shorter step
# makes every shot proportionally longer, so the block shrinks with it.
_BLOCK_SHOTS = 64
_BLOCK_STEP = 0.004
# A Dask task costs the scheduler about a millisecond, so a cluster gets blocks at least this many
# times larger, and a few blocks per worker thread to balance uneven shots.
_CLUSTER_BLOCK_FACTOR = 4
_CLUSTER_BLOCKS_PER_THREAD = 4
# A running Dask task cannot be stopped, only forgotten, so a cluster's block stays under about half
# a second of work: Ctrl-C then frees every worker within a second.
_CLUSTER_BLOCK_CAP = 8
# Without an explicit progress=True the bar appears only once a grid has run this long, and only on
# an interactive terminal.
_PROGRESS_DELAY = 1.0

_pool = None
_pool_size = 0
_pool_lock = threading.Lock()


def available_cores():
    """The cores this process may run on (its affinity mask where the system has one)."""
    try:
        return max(1, len(os.sched_getaffinity(0)))
    except AttributeError:
        return max(1, os.cpu_count() or 1)


def _block_shots(step):
    return max(1, int(_BLOCK_SHOTS * step / _BLOCK_STEP))


def _blocks(rows, columns, shots):
    """(row slice, column slice) blocks of about shots cells each that tile a rows x columns grid."""
    if rows == 0 or columns == 0:
        return []
    if columns <= shots:
        row_blocks = math.ceil(rows / max(1, shots // columns))
        column_blocks = 1
    else:
        row_blocks = rows
        column_blocks = math.ceil(columns / shots)
    row_edges = np.linspace(0, rows, row_blocks + 1).round().astype(int)
    column_edges = np.linspace(0, columns, column_blocks + 1).round().astype(int)
    return [(slice(row_edges[r], row_edges[r + 1]), slice(column_edges[c], column_edges[c + 1]))
            for r in range(row_blocks) for c in range(column_blocks)]


class _Shots:
    """How every shot of a grid is played: the step, the hand's errors and their seed, whether angle i
    goes with speed i only (paired), and the number of speeds of the whole grid, which numbers its
    cells for the errors. It slices the blocks out of the grid's axes."""

    def __init__(self, angles, speeds, step, noise=0.0, seed=0, paired=False):
        self.angles, self.speeds, self.step = angles, speeds, step
        self.noise, self.seed, self.paired = noise, seed, paired

    def columns(self):
        return 1 if self.paired else len(self.speeds)

    def block(self, rows, columns):
        """The arguments of the core's grid for one block, offsets into the whole grid included."""
        speeds = self.speeds[rows] if self.paired else self.speeds[columns]
        return (self.angles[rows], speeds, self.step, 1, None, self.noise, self.seed, rows.start, columns.start,
                self.columns(), self.paired)


def _grid_block(table, arguments):
    """One block on a table: the core's grid loop, which leaves the table as it was."""
    return table._core.grid(*arguments)


def _state_block(state, arguments):
    # A pool worker rebuilds the table from its saved bytes; every worker runs the same compiled core.
    core = _core.Core()
    core.from_bytes(state)
    return core.grid(*arguments)


def _ignore_interrupts():
    # Ctrl-C in a terminal reaches the whole process group. The pool's workers leave it to the
    # process that owns them, which cancels the blocks not yet started; a worker that died of it
    # would break the pool for every later call.
    signal.signal(signal.SIGINT, signal.SIG_IGN)


def _shut_down_pool():
    global _pool, _pool_size
    with _pool_lock:
        if _pool is not None:
            _pool.shutdown(wait=True, cancel_futures=True)
        _pool, _pool_size = None, 0


def _shared_pool(workers):
    """The process pool that every call shares, started on first use and grown when a call asks for
    more workers than it has; starting one costs more than a small grid."""
    global _pool, _pool_size
    with _pool_lock:
        if _pool is None or _pool_size < workers:
            if _pool is None:
                atexit.register(_shut_down_pool)
            else:
                _pool.shutdown(wait=False, cancel_futures=True)
            _pool = ProcessPoolExecutor(max_workers=workers, initializer=_ignore_interrupts)
            _pool_size = workers
        return _pool


def _forget_pool(pool):
    global _pool, _pool_size
    with _pool_lock:
        if _pool is pool:
            _pool.shutdown(wait=False, cancel_futures=True)
            _pool, _pool_size = None, 0


def _progress_bar(progress, total):
    """A tqdm bar on standard error, or None. progress=None shows one only on an interactive terminal
    and only for a grid that lasts; True always; False never."""
    if progress is False or total == 0:
        return None
    try:
        from tqdm.auto import tqdm
    except ImportError:
        if progress:
            raise ImportError("progress=True needs tqdm (Debian: python3-tqdm)") from None
        return None
    if progress is None:
        if not (hasattr(sys.stderr, "isatty") and sys.stderr.isatty()):
            return None
        return tqdm(total=total, unit="shot", delay=_PROGRESS_DELAY, leave=False, file=sys.stderr)
    return tqdm(total=total, unit="shot", file=sys.stderr)


class _Grids:
    """The output arrays of one grid per table, filled block by block."""

    def __init__(self, tables, shots):
        empty = np.empty(0)
        self.arrays = []
        for table in tables:
            # An empty grid from the core gives every array's type and any trailing dimensions.
            template = table._core.grid(empty, empty, shots.step)
            self.arrays.append({key: np.empty((len(shots.angles), shots.columns()) + value.shape[2:],
                                              dtype=value.dtype)
                                for key, value in template.items()})

    def paste(self, which, rows, columns, part):
        for key, value in part.items():
            self.arrays[which][key][rows, columns] = value


def _run_serial(tables, shots, tasks, grids, bar):
    for which, rows, columns in tasks:
        grids.paste(which, rows, columns, _grid_block(tables[which], shots.block(rows, columns)))
        if bar is not None:
            bar.update((rows.stop - rows.start) * (columns.stop - columns.start))


def _run_pool(tables, shots, tasks, grids, bar, workers):
    pool = _shared_pool(workers)
    states = [table._core.to_bytes() for table in tables]
    waiting = iter(tasks)
    running = {}
    # A pool of just the workers asked for gets a second block queued for each, so no worker waits
    # for this process between two blocks; a larger shared pool gets no more blocks than workers.
    in_flight = 2 * workers if _pool_size == workers else workers
    try:
        while True:
            while len(running) < in_flight:
                task = next(waiting, None)
                if task is None:
                    break
                which, rows, columns = task
                running[pool.submit(_state_block, states[which], shots.block(rows, columns))] = task
            if not running:
                return
            done, _ = wait(running, return_when=FIRST_COMPLETED)
            for future in done:
                which, rows, columns = running.pop(future)
                grids.paste(which, rows, columns, future.result())
                if bar is not None:
                    bar.update((rows.stop - rows.start) * (columns.stop - columns.start))
    except BrokenProcessPool:
        _forget_pool(pool)
        raise
    except BaseException:
        # The blocks already running finish within a block's time and are dropped; the pool stays
        # ready for the next call.
        for future in running:
            future.cancel()
        raise


def _run_cluster(tables, shots, tasks, grids, bar, client):
    from distributed import as_completed

    # Each table travels to every worker once and its blocks refer to the copies there. Held by one
    # worker only, it would draw all its blocks to that worker, which the scheduler prefers for them.
    remote = client.scatter(list(tables), broadcast=True)
    futures = {}
    for which, rows, columns in tasks:
        future = client.submit(_grid_block, remote[which], shots.block(rows, columns), pure=False)
        futures[future] = (which, rows, columns)
    try:
        for future in as_completed(list(futures)):
            which, rows, columns = futures[future]
            grids.paste(which, rows, columns, future.result())
            if bar is not None:
                bar.update((rows.stop - rows.start) * (columns.stop - columns.start))
    except BaseException:
        # Ctrl-C included: the blocks not yet started never start, the running ones end within a
        # block's time, and the client forgets them all.
        client.cancel(list(futures), force=True)
        raise


def _run_threads(tables, shots, grids, bar, threads):
    """Each table's whole grid in one call of the core, which shares its shots out among threads
    without the interpreter's lock, moves the bar as they finish and stops at Ctrl-C."""
    for which, table in enumerate(tables):
        shown = 0

        def advance(done):
            nonlocal shown
            bar.update(done - shown)
            shown = done

        grids.arrays[which] = table._core.grid(shots.angles, shots.speeds, shots.step, threads,
                                               advance if bar is not None else None, shots.noise, shots.seed,
                                               0, 0, shots.columns(), shots.paired)


def run_grids(tables, angles, speeds, step, processes=None, progress=None, client=None, threads=None, noise=0.0,
              seed=0, paired=False):
    """One grid of shots per table, as dicts of (angles, speeds) arrays named as the core names them
    ((n, 1) for paired shots). Without processes or a client the grid runs on threads in this
    process: threads of them, or one per core."""
    plan = _Shots(angles, speeds, step, noise, seed, paired)
    grids = _Grids(tables, plan)
    shots = _block_shots(step)
    per_table = len(angles) * plan.columns()
    if client is not None:
        cluster_threads = max(1, sum(client.nthreads().values()))
        shots = max(shots * _CLUSTER_BLOCK_FACTOR,
                    math.ceil(per_table * len(tables) / (cluster_threads * _CLUSTER_BLOCKS_PER_THREAD)))
        shots = min(shots, _block_shots(step) * _CLUSTER_BLOCK_CAP, max(1, per_table))
    blocks = _blocks(len(angles), plan.columns(), shots)
    tasks = [(which, rows, columns) for which in range(len(tables)) for rows, columns in blocks]
    bar = _progress_bar(progress, len(tables) * len(angles) * len(speeds))
    try:
        if not tasks:
            pass
        elif client is not None:
            _run_cluster(tables, plan, tasks, grids, bar, client)
        elif processes is None:
            _run_threads(tables, plan, grids, bar, threads or available_cores())
        else:
            # A pool worker of another program is daemonic and may not start processes of its own.
            workers = min(processes or 1, available_cores(), len(tasks))
            if multiprocessing.current_process().daemon:
                workers = 1
            if workers <= 1:
                _run_serial(tables, plan, tasks, grids, bar)
            else:
                _run_pool(tables, plan, tasks, grids, bar, workers)
    finally:
        if bar is not None:
            bar.close()
    return grids.arrays
