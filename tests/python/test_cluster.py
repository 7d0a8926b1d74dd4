# Grids on a Dask cluster of two worker processes equal the ones run here, to the bit.
import numpy as np
import pytest

import cuesim

distributed = pytest.importorskip("distributed",
                                  reason="the cluster tests need Dask (Debian: python3-distributed)")
# The Tornado of Debian's Dask still makes its event loop current the old way.
pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")

ANGLES = np.linspace(-60.0, 60.0, 150)
SPEEDS = [1.0, 4.0, 7.5]


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as client:
        client.wait_for_workers(2)
        yield client


def test_a_grid_on_the_cluster_equals_the_local_one(client):
    table = cuesim.Table(seed=9)
    before = table.copy()
    here = table.batch(ANGLES, SPEEDS)
    with distributed.get_task_stream(client) as tasks:
        there = table.batch(ANGLES, SPEEDS, client=client)
    assert there == here and table == before
    assert np.array_equal(there.cue_y.view(np.int64), here.cue_y.view(np.int64))
    assert len({task["worker"] for task in tasks.data}) == 2


def test_many_positions_on_the_cluster(client):
    tables = [cuesim.Table(seed=seed) for seed in (3, 4)]
    tables.append(cuesim.Table(balls={0: (0.9, -0.2), 3: (-0.5, 0.4), 11: (-0.2, -0.3), 8: (-1.0, -0.1)}))
    there = cuesim.evaluate(tables, ANGLES[::5], SPEEDS, client=client)
    assert there == cuesim.evaluate(tables, ANGLES[::5], SPEEDS)
    assert [grid.steps.shape for grid in there] == [(30, 3)] * 3


@pytest.mark.parametrize("angles, speeds, shape", [([], SPEEDS, (0, 3)), (ANGLES, [], (150, 0))])
def test_empty_grids_on_the_cluster(client, angles, speeds, shape):
    assert cuesim.Table(seed=1).batch(angles, speeds, client=client).steps.shape == shape


def test_ctrl_c_frees_the_cluster_within_a_second(client):
    import signal
    import time

    table = cuesim.Table(seed=5)
    # A grid of minutes on two workers, interrupted as Ctrl-C would after half a second.
    signal.signal(signal.SIGALRM, signal.default_int_handler)
    signal.setitimer(signal.ITIMER_REAL, 0.5)
    try:
        with pytest.raises(KeyboardInterrupt):
            table.batch(np.linspace(-180.0, 180.0, 3000), np.linspace(1.0, 7.5, 40), client=client)
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, signal.SIG_DFL)
    stopped = time.monotonic()
    while any(client.processing().values()) and time.monotonic() - stopped < 5.0:
        time.sleep(0.05)
    assert not any(client.processing().values())
    assert time.monotonic() - stopped < 1.0
