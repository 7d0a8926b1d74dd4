# Every table the module can build pickles and loads back as the same game, and a pickle whose bytes
# were changed either is refused with ValueError or loads a game that plays on: the check of a loaded
# state and the check of a set-up position are the core's, one each.
import math
import pickle
import random
import struct

import numpy as np
import pytest

import cuesim

POSITION = {0: (0.7, 0.0), 8: (-0.9, 0.3), 3: (-0.5, -0.2), 12: (0.2, 0.4)}


def _after_shot(table, angle, speed):
    table.shot(angle, speed)
    return table


def _rolling(table):
    table.shoot(5.0, table.aim_angle + 1.0)
    return table


def _won():
    table = cuesim.Table(balls={0: (0.0, 0.0), 8: (0.0, 0.4), 9: (-1.0, 0.3)}, groups=("solids", "stripes"))
    assert table.shot(-90.0, 2.0).won
    return table


def _in_hand_after_foul():
    table = cuesim.Table(balls={0: (0.0, 0.0), 8: (0.0, 0.4), 9: (-1.0, 0.3)}, groups=("solids", "stripes"))
    table.shot(90.0, 2.0)  # the eight first: a foul, the other player has the cue ball in hand
    return table


SET_UPS = {
    "seeded rack": lambda: cuesim.Table(seed=7),
    "rack of seed 0": lambda: cuesim.Table(seed=0),
    "largest seed": lambda: cuesim.Table(seed=2**32 - 1),
    "rack under every rule": lambda: cuesim.Table(seed=3, rules=list(cuesim.RULES)),
    "rack under no rule": lambda: cuesim.Table(seed=3, rules=[]),
    "position": lambda: cuesim.Table(balls=POSITION),
    "second player": lambda: cuesim.Table(balls=POSITION, player=1),
    "solids and stripes": lambda: cuesim.Table(balls=POSITION, groups=("solids", "stripes")),
    "stripes and solids": lambda: cuesim.Table(balls=POSITION, groups=("stripes", "solids"), player=1),
    "fouls": lambda: cuesim.Table(balls=POSITION, fouls=(2, 1)),
    "target pockets": lambda: cuesim.Table(balls=POSITION, groups=("solids", "stripes"), target_pockets=(1, 6)),
    "must cross": lambda: cuesim.Table(balls={**POSITION, 0: (1.0, 0.1)}, must_cross=True),
    "must not cross": lambda: cuesim.Table(balls=POSITION, must_cross=False),
    "in hand on the spot": lambda: cuesim.Table(balls={8: (-0.9, 0.3), 3: (-0.5, -0.2)}, in_hand=True),
    "in hand where given": lambda: cuesim.Table(balls={**POSITION, 0: (1.1, -0.3)}, in_hand=True, must_cross=False),
    "free play without the eight": lambda: cuesim.Table(balls={0: (0.7, 0.0), 5: (0.0, 0.0)},
                                                        rules={"free_play": True}),
    "balls touching": lambda: cuesim.Table(balls={0: (0.7, 0.0), 8: (0.0, 0.0), 9: (0.061, 0.0)}),
    "balls against the cushions": lambda: cuesim.Table(balls={0: (1.3895, 0.6795), 8: (-1.3895, -0.6795),
                                                              1: (0.0, 0.6795)}),
    "after a break": lambda: _after_shot(cuesim.Table(seed=11), 180.0, 7.5),
    "after a gentle shot": lambda: _after_shot(cuesim.Table(balls=POSITION), 10.0, 0.5),
    "rolling": lambda: _rolling(cuesim.Table(seed=5)),
    "in hand after a foul": _in_hand_after_foul,
    "game over": _won,
}


@pytest.mark.parametrize("build", SET_UPS.values(), ids=SET_UPS.keys())
def test_every_set_up_pickles_and_loads_back(build):
    table = build()
    loaded = pickle.loads(pickle.dumps(table))
    assert loaded == table and loaded._core.hash() == table._core.hash()
    assert loaded._core.to_bytes() == table._core.to_bytes()


def _offset_of(state, packed):
    assert state.count(packed) >= 1
    return state.index(packed)


def _ball_offset(table, number):
    """Where ball number's x, y pair lies in the packed state: the first such pair, the world's."""
    x, y = table.positions[number]
    return _offset_of(table._core.to_bytes(), struct.pack("<dd", x, y))


def _with_double(state, offset, value):
    return state[:offset] + struct.pack("<d", value) + state[offset + 8:]


def _aiming():
    table = cuesim.Table(balls=POSITION)
    assert table.phase == "aiming"
    return table


# (name, how the state of an aiming table is changed, the field the refusal names)
TAMPERED = [
    ("two balls 1 cm apart",
     lambda t, s: s[:_ball_offset(t, 3)] + struct.pack("<dd", t.positions[8][0] + 0.01, t.positions[8][1])
     + s[_ball_offset(t, 3) + 16:], "the distance of balls 3 and 8"),
    ("the cue ball at x = 1e300", lambda t, s: _with_double(s, _ball_offset(t, 0), 1e300), "world.balls[0].x"),
    ("the eight moving at -1e300 m/s", lambda t, s: _with_double(s, _ball_offset(t, 8) + 24, -1e300),
     "world.balls[8].vx"),
    ("the eight moving gently while aiming", lambda t, s: _with_double(s, _ball_offset(t, 8) + 24, -0.5),
     "world.balls[8].vx"),
    ("a ball beyond the cushion", lambda t, s: _with_double(s, _ball_offset(t, 12) + 8, 0.75), "world.balls[12].y"),
]


@pytest.mark.parametrize("change, field", [c[1:] for c in TAMPERED], ids=[c[0] for c in TAMPERED])
def test_an_unreachable_state_is_refused(change, field):
    table = _aiming()
    state = change(table, table._core.to_bytes())
    assert len(state) == cuesim._core.STATE_SIZE
    with pytest.raises(ValueError) as raised:
        cuesim.Table.__new__(cuesim.Table).__setstate__({"format": cuesim._core.STATE_FORMAT, "state": state})
    assert field in str(raised.value)


def _plays_on(table):
    """A loaded game must play: a shot from it ends with every number finite."""
    if table.phase == "placing":
        try:
            table.place(1.0, 0.0)
        except ValueError:
            return
    if table.phase == "aiming":
        table.shot(table.aim_angle + 3.0, 1.5)
    elif table.phase == "rolling":
        table.run()
    for values in (table.positions, table.velocities, table.fall_progress):
        assert np.isfinite(values).all()
    pickle.loads(pickle.dumps(table))


def test_randomly_tampered_pickles_are_refused_or_play_on():
    draw = random.Random(20240601)
    sources = [build() for build in SET_UPS.values()]
    loaded = 0
    for trial in range(3000):
        source = draw.choice(sources)
        state = bytearray(source._core.to_bytes())
        for _ in range(draw.choice((1, 1, 2, 4))):
            at = draw.randrange(len(state))
            kind = draw.randrange(3)
            if kind == 0:
                state[at] ^= 1 << draw.randrange(8)
            elif kind == 1:
                state[at] = draw.randrange(256)
            else:
                at = min(at, len(state) - 8)
                state[at:at + 8] = struct.pack("<d", draw.choice((math.nan, math.inf, -1e300, 1e-300, -0.0, 0.03,
                                                                  7.6, -1.0, 1e12)))
        table = cuesim.Table.__new__(cuesim.Table)
        try:
            table.__setstate__({"format": cuesim._core.STATE_FORMAT, "state": bytes(state)})
        except ValueError:
            continue
        loaded += 1
        _plays_on(table)
    # Many changes land in numbers where any value of their range is a game (a clock, an aim).
    assert loaded > 100
