# Pickles carry the whole game packed without padding, generator included, and a pickle that was
# tampered with is refused with ValueError naming the field before any of it reaches the table.
import math
import pickle
import struct

import pytest

import cuesim

POSITION = {0: (0.0, 0.0), 8: (0.0, 0.4), 9: (-1.0, 0.3)}


def _player_offset():
    """Where the player to move lies in the packed state: the only bytes two tables that differ in
    nothing else do not share."""
    first = cuesim.Table(balls=POSITION)._core.to_bytes()
    second = cuesim.Table(balls=POSITION, player=1)._core.to_bytes()
    differ = [i for i in range(len(first)) if first[i] != second[i]]
    assert len(differ) == 1
    return differ[0]


def _won_table():
    table = cuesim.Table(balls=POSITION, groups=("solids", "stripes"))
    assert table.shot(-90.0, 2.0).won
    return table


def _with_int(state, offset, value):
    return state[:offset] + struct.pack("<i", value) + state[offset + 4:]


def _message_offset(table):
    """The message code follows its expiry, five seconds after the clock of the judging step."""
    match = table.match
    packed = struct.pack("<di", match.clock + 5.0, match.message)
    state = table._core.to_bytes()
    assert state.count(packed) == 1
    return state.index(packed) + 8


def _tampered(change):
    """A pickle of a won game whose packed state was changed, and the changed state."""
    table = _won_table()
    state = table._core.to_bytes()
    changed = change(table, state)
    return pickle.dumps(table).replace(state, changed), changed


# (name, how the packed state is changed, the field the refusal names)
TAMPERED = [
    ("player 7", lambda t, s: _with_int(s, _player_offset(), 7), "match.currentPlayer is 7"),
    ("player 1000000 with a won message", lambda t, s: _with_int(s, _player_offset(), 1000000),
     "match.currentPlayer is 1e+06"),
    ("phase 9", lambda t, s: _with_int(s, _player_offset() - 4, 9), "match.gamePhase is 9"),
    ("message 1000000", lambda t, s: _with_int(s, _message_offset(t), 1000000), "referee.messageId"),
    ("cue ball at NaN", lambda t, s: s.replace(struct.pack("<d", t.positions[0, 0]), struct.pack("<d", math.nan), 1),
     "world.balls[0].x is nan"),
    ("one byte short", lambda t, s: s[:-1], "bytes, not"),
]


@pytest.mark.parametrize("change, field", [c[1:] for c in TAMPERED], ids=[c[0] for c in TAMPERED])
def test_a_tampered_pickle_is_refused_naming_the_field(change, field):
    blob, state = _tampered(change)
    if len(state) == cuesim._core.STATE_SIZE:
        with pytest.raises(ValueError) as raised:
            pickle.loads(blob)
        assert field in str(raised.value)
    # The state goes to the table only once it has been checked.
    table = cuesim.Table.__new__(cuesim.Table)
    with pytest.raises(ValueError) as raised:
        table.__setstate__({"format": cuesim._core.STATE_FORMAT, "state": state})
    assert field in str(raised.value)
    assert not hasattr(table, "_core")


def test_a_pickle_of_another_format_is_refused():
    saved = cuesim.Table(seed=4).__getstate__()
    assert saved["format"] == cuesim._core.STATE_FORMAT and len(saved["state"]) == cuesim._core.STATE_SIZE
    saved["format"] -= 1
    with pytest.raises(ValueError, match="another version"):
        cuesim.Table.__new__(cuesim.Table).__setstate__(saved)


def test_a_pickled_table_is_the_same_game_and_plays_on_alike():
    table = cuesim.Table(seed=9)
    table.shot(table.aim_angle + 2.0, 6.0)
    loaded = pickle.loads(pickle.dumps(table))
    assert loaded == table and loaded._core.hash() == table._core.hash()
    angle = table.aim_angle if table.phase == "aiming" else None
    if angle is None:
        table.place(1.0, 0.2)
        loaded.place(1.0, 0.2)
        angle = table.aim_angle
    assert loaded.shot(angle, 4.0) == table.shot(angle, 4.0)
    assert loaded == table


def test_the_generator_goes_with_the_table():
    # Only a rack draws from the generator, so two racks of one seed hold the same generator, and a
    # table with the same balls but another seed's generator is another game.
    first, second = cuesim.Table(seed=21), cuesim.Table(seed=21)
    assert first == second
    other = pickle.loads(pickle.dumps(first))
    assert other == first
    assert cuesim.Table(seed=22) != first


def test_the_won_games_message_reads_after_loading():
    table = _won_table()
    loaded = pickle.loads(pickle.dumps(table))
    assert loaded.match.message_text == "Spieler 1 hat gewonnen!"
