"""Shots over a grid of angles and speeds, in this process or shared out among worker processes."""

from concurrent.futures import ProcessPoolExecutor

import numpy as np

from . import _core


def _run_rows(state, angles, speeds, step):
    # A worker rebuilds the table from its saved bytes; every worker runs the same compiled core.
    core = _core.Core()
    core.from_bytes(state)
    return core.grid(angles, speeds, step)


def run_batch(table, angles, speeds, step, processes):
    """The grid's arrays as a dict; rows (angles) are split evenly among the processes."""
    if processes is None or processes == 1 or len(angles) == 1:
        return table._core.grid(angles, speeds, step)
    state = table._core.to_bytes()
    chunks = [chunk for chunk in np.array_split(angles, min(processes, len(angles))) if len(chunk) > 0]
    with ProcessPoolExecutor(max_workers=len(chunks)) as pool:
        parts = list(pool.map(_run_rows, [state] * len(chunks), chunks, [speeds] * len(chunks),
                              [step] * len(chunks)))
    return {key: np.concatenate([part[key] for part in parts], axis=0) for key in parts[0]}
