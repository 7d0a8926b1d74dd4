# Every Python example in the README runs as a reader would paste it, one after the other in one
# namespace. Where an example names a cluster or a study's full size, the run swaps in a local
# cluster and a smaller grid, as listed in SMALLER; the rest of its text is run as written.
import os
import pathlib
import re

import pytest

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"
# What a test run changes of an example's text: a local cluster for the named scheduler, and a grid
# and a set of tables small enough for seconds instead of the hours a real study takes.
SMALLER = {
    'Client("tcp://scheduler.example.org:8786")':
        "Client(LocalCluster(n_workers=2, processes=True, threads_per_worker=1, dashboard_address=None))",
    "from dask.distributed import Client": "from dask.distributed import Client, LocalCluster",
    "for seed in range(100)": "for seed in range(3)",
    "np.arange(-180.0, 180.0, 0.25)": "np.arange(-180.0, 180.0, 4.0)",
}


def python_blocks():
    return re.findall(r"```python\n(.*?)```", README.read_text(), flags=re.S)


def shrink(code):
    for long, short in SMALLER.items():
        code = code.replace(long, short)
    return code


def test_the_readme_has_examples_for_every_replacement():
    code = "\n".join(python_blocks())
    assert all(long in code for long in SMALLER), "an example changed; update SMALLER"


@pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")
def test_every_python_example_runs(tmp_path, monkeypatch):
    pytest.importorskip("matplotlib", reason="the examples draw (Debian: python3-matplotlib)")
    pytest.importorskip("distributed", reason="an example runs on Dask (Debian: python3-distributed)")
    import matplotlib

    matplotlib.use("Agg")
    monkeypatch.chdir(tmp_path)
    namespace = {}
    for number, code in enumerate(python_blocks()):
        exec(compile(shrink(code), f"README.md python example {number + 1}", "exec"), namespace)
    # The first example saves its picture where it runs.
    assert os.path.getsize(tmp_path / "break.png") > 0
    pots = namespace["pots"]
    grids = namespace["grids"]
    # The verdict's pots never include a lost game: the eight dropped early is no pot.
    for grid, pot in zip(grids, pots):
        assert not (pot & grid.lost).any()
        assert (pot == (grid.keeps_turn | grid.won)).all()
