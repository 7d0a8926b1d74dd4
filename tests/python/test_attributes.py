# The public classes keep only their own attributes: a misspelt name is refused at once instead of
# being stored beside the value and silently ignored.
import numpy as np
import pytest

import cuesim


def _values():
    table = cuesim.Table(seed=7)
    result = table.shot(table.aim_angle, 7.5, trajectory=True, every=200)
    grid = table.batch(np.array([0.0, 90.0]), np.array([2.0]), threads=1)
    return {
        "Table": table,
        "Match": table.match,
        "ShotResult": result,
        "Trajectory": result.trajectory,
        "GridResult": grid,
        "Plan": table.plan(level=1),
        "Core": table._core,
    }


@pytest.mark.parametrize("name", ["Table", "Match", "ShotResult", "Trajectory", "GridResult", "Plan", "Core"])
def test_unknown_attribute_is_refused(name):
    value = _values()[name]
    with pytest.raises(AttributeError):
        value.aim_angel = 5
    assert not hasattr(value, "aim_angel")


def test_table_still_copies_and_pickles_without_a_dict():
    import copy
    import pickle

    table = cuesim.Table(seed=3)
    assert not hasattr(table, "__dict__")
    assert copy.copy(table) == table == pickle.loads(pickle.dumps(table))
