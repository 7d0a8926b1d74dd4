# Bad input from Python raises ValueError naming what was wrong, and leaves the table as it was.
import math

import numpy as np
import pytest

import cuesim


def _aiming():
    return cuesim.Table(seed=2)


def _placing():
    table = cuesim.Table(balls={0: (1.2, 0.5), 3: (-0.5, 0.0), 8: (-1.0, 0.3), 9: (1.0, -0.3)})
    table.shot(-139.0, 2.0)
    assert table.phase == "placing"
    return table


def _rolling():
    table = cuesim.Table(seed=2)
    table.shoot(3.0)
    return table


# (name, make the table, the bad call, a fragment the message must contain)
CASES = [
    ("ball number 16", _aiming, lambda t: cuesim.Table(balls={0: (0.5, 0.0), 16: (0.0, 0.0)}), "ball 16"),
    ("ball number not an integer", _aiming, lambda t: cuesim.Table(balls={0: (0.5, 0.0), 2.0: (0.0, 0.0)}),
     "ball must be an integer"),
    ("ball off the cloth", _aiming, lambda t: cuesim.Table(balls={0: (0.5, 0.0), 3: (1.5, 0.0)}),
     "ball 3: x"),
    ("balls overlapping", _aiming, lambda t: cuesim.Table(balls={0: (0.5, 0.0), 3: (0.55, 0.0)}),
     "balls 0 and 3 overlap"),
    ("no cue ball", _aiming, lambda t: cuesim.Table(balls={3: (0.5, 0.0)}), "cue ball 0 is missing"),
    ("seed with placed balls", _aiming, lambda t: cuesim.Table(seed=3, balls={0: (0.5, 0.0)}), "seed"),
    ("unknown rule name", _aiming, lambda t: t.set_rules({"no_scratch": True}), "unknown rule 'no_scratch'"),
    ("unknown rule in a new table", _aiming, lambda t: cuesim.Table(rules=["free_play", "bogus"]), "'bogus'"),
    ("NaN speed", _aiming, lambda t: t.shoot(math.nan), "speed must be finite"),
    ("NaN speed in a shot", _aiming, lambda t: t.shot(0.0, math.nan), "speed must be finite"),
    ("speed above the cue's", _aiming, lambda t: t.shot(0.0, 7.6), "speed 7.6 is out of range"),
    ("negative speed", _aiming, lambda t: t.shoot(-1.0), "speed -1.0 is out of range"),
    ("infinite angle", _aiming, lambda t: t.aim(math.inf), "angle must be finite"),
    ("angle as text", _aiming, lambda t: t.shot("90", 2.0), "angle must be a number"),
    ("step of 0", _aiming, lambda t: t.shot(0.0, 2.0, step=0.0), "step 0.0 is out of range"),
    ("step above 5 ms", _aiming, lambda t: t.shot(0.0, 2.0, step=0.0051), "step 0.0051 is out of range"),
    ("step of 0 in run", _rolling, lambda t: t.run(step=0), "step 0.0 is out of range"),
    ("sampling every 0 steps", _rolling, lambda t: t.run(trajectory=True, every=0), "every 0"),
    ("shooting while rolling", _rolling, lambda t: t.shoot(2.0),
     "needs the aiming phase, the table is rolling"),
    ("running while aiming", _aiming, lambda t: t.run(), "needs the rolling phase, the table is aiming"),
    ("placing while aiming", _aiming, lambda t: t.place(1.0, 0.0), "needs the placing phase"),
    ("placing on a ball", _placing, lambda t: t.place(1.02, -0.3), "cannot be set down"),
    ("placing over a corner pocket", _placing, lambda t: t.place(1.38, 0.67), "cannot be set down"),
    ("batch with a NaN speed", _aiming, lambda t: t.batch([0.0], [1.0, math.nan]), "speeds must be finite"),
    ("batch with a bad step", _aiming, lambda t: t.batch([0.0], [1.0], step=0.01), "step 0.01"),
    ("rule switched by a string", _aiming, lambda t: cuesim.Table(rules={"free_play": "no"}),
     "rule free_play must be True or False, not 'no'"),
    ("rule switched by 2", _aiming, lambda t: t.set_rules({"free_play": 2}), "rule free_play"),
    ("rule switched by None", _aiming, lambda t: t.set_rules({"three_fouls_lose": None}), "three_fouls_lose"),
    ("batch angles as text", _aiming, lambda t: t.batch(["10", "20"], [2.0]), "angles must be real numbers"),
    ("batch angles as truth values", _aiming, lambda t: t.batch([True, False], [2.0]),
     "angles must be real numbers"),
    ("batch speeds as text", _aiming, lambda t: t.batch([0.0], np.array(["2.0"], dtype=object)),
     "speed must be a number"),
    ("batch speed as a truth value", _aiming, lambda t: t.batch([0.0], True), "speeds must be real numbers"),
    ("step too short to finish", _aiming, lambda t: t.shot(0.0, 7.5, step=1e-9),
     "step 1e-09 is out of range"),
    ("run with a step too short", _rolling, lambda t: t.run(step=1e-9), "step 1e-09 is out of range"),
    ("trajectory too long to keep", _aiming, lambda t: t.shot(0.0, 7.5, step=1e-5, trajectory=True),
     "sample at least every 10 steps"),
    ("batch in processes and on a cluster", _aiming,
     lambda t: t.batch([0.0], [1.0], processes=2, client=object()), "processes and client"),
    ("progress as text", _aiming, lambda t: t.batch([0.0], [1.0], progress="yes"), "progress"),
    ("evaluate on something else", _aiming, lambda t: cuesim.evaluate([t, "table"], [0.0], [1.0]),
     "tables[1]"),
    ("evaluate on a rolling table", _rolling, lambda t: cuesim.evaluate([t], [0.0], [1.0]),
     "needs the aiming phase"),
]


@pytest.mark.parametrize("make, call, fragment", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_bad_input_raises_and_leaves_the_table(make, call, fragment):
    table = make()
    before = table.copy()
    clock = table.match.clock
    with pytest.raises(ValueError) as raised:
        call(table)
    if fragment is not None:
        assert fragment in str(raised.value)
    assert table == before
    assert table.match.clock == clock and table.phase == before.phase
    assert (table.positions == before.positions).all()


# Rule switches take what Python and numpy give as truth values.
@pytest.mark.parametrize("on, off", [(True, False), (1, 0), (np.True_, np.False_), (np.int64(1), np.int8(0))])
def test_rules_switch_with_truth_values_and_zero_or_one(on, off):
    rules = cuesim.Table(rules={"free_play": on, "three_fouls_lose": off}).rules
    assert rules["free_play"] is True and rules["three_fouls_lose"] is False
