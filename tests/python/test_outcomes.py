# Every outcome of a shot: a legal pot, the turn, won and lost, fouls as the rules call them, the
# pocket mouths of balls no pocket captured, and a grid's cells equal to the single shots.
import numpy as np
import pytest

import cuesim

# Object ball 0.4 m straight in front of the middle pocket 2 at (0, 0.7355), cue ball behind it: an
# aim of -90 degrees sends the cue ball along +y and the object ball into pocket 2.
IN_FRONT_OF_TWO = (0.0, 0.4)

# (name, Table arguments, the shot, then what the result must say:
#  dropped, message, foul, potted_legal, keeps_turn, won, lost)
OUTCOMES = [
    ("own ball potted", dict(balls={0: (0.0, 0.0), 3: IN_FRONT_OF_TWO, 8: (-1.0, 0.3)}), (-90.0, 2.0),
     ((3, 2),), cuesim.NO_MESSAGE, False, True, True, False, False),
    ("eight dropped early", dict(balls={0: (0.0, 0.0), 8: IN_FRONT_OF_TWO, 3: (-1.0, 0.3)}), (-90.0, 2.0),
     ((8, 2),), 0x1002, False, False, False, False, True),
    ("eight after the group", dict(balls={0: (0.0, 0.0), 8: IN_FRONT_OF_TWO, 9: (-1.0, 0.3)},
                                   groups=("solids", "stripes")), (-90.0, 2.0),
     ((8, 2),), 0x1003, False, True, False, True, False),
    ("eight into the wrong pocket", dict(balls={0: (0.0, 0.0), 8: IN_FRONT_OF_TWO, 9: (-1.0, 0.3)},
                                         groups=("solids", "stripes"), target_pockets=(5, 0)), (-90.0, 2.0),
     ((8, 2),), 0x1008, False, True, False, False, True),
    ("other group's ball", dict(balls={0: (0.0, 0.0), 11: IN_FRONT_OF_TWO, 3: (-1.0, 0.3), 8: (-1.0, -0.3)},
                                groups=("solids", "stripes")), (-90.0, 2.0),
     ((11, 2),), 1, True, False, False, False, False),
    ("scratch", dict(balls={0: (0.0, 0.3), 3: (-1.0, 0.3), 8: (-1.0, -0.3)}), (-90.0, 2.0),
     ((0, 2),), 0, True, False, False, False, False),
    ("third foul in a row", dict(balls={0: (0.0, 0.0), 3: IN_FRONT_OF_TWO, 8: (-1.0, 0.3)}, fouls=(2, 0)),
     (90.0, 0.3), (), 0x1006, True, False, False, False, True),
    ("nothing touched, nothing lost", dict(balls={0: (0.0, 0.0), 3: IN_FRONT_OF_TWO, 8: (-1.0, 0.3)}),
     (90.0, 0.3), (), 4, True, False, False, False, False),
]


@pytest.mark.parametrize("arguments, shot, dropped, message, foul, potted, keeps, won, lost",
                         [c[1:] for c in OUTCOMES], ids=[c[0] for c in OUTCOMES])
def test_every_outcome_is_said_plainly(arguments, shot, dropped, message, foul, potted, keeps, won, lost):
    table = cuesim.Table(**arguments)
    shooter = table.player
    result = table.shot(*shot)
    assert (result.dropped, result.message) == (dropped, message)
    assert (result.foul, result.potted_legal, result.keeps_turn) == (foul, potted, keeps)
    assert (result.won, result.lost, result.game_over) == (won, lost, won or lost)
    if result.game_over:
        assert result.winner == (shooter if won else 1 - shooter)
    assert result.next_player == (shooter if keeps or result.game_over else 1 - shooter)
    assert message == cuesim.NO_MESSAGE or message in cuesim.MESSAGE_CODES
    assert (result.message_text is None) == (message == cuesim.NO_MESSAGE)


def test_every_message_code_is_explained():
    codes = sorted(code & 0xFFF for code in cuesim.MESSAGE_CODES)
    assert codes == list(range(len(cuesim.MESSAGES)))
    for code, meaning in cuesim.MESSAGE_CODES.items():
        decided = bool(code & 0x1000)
        assert meaning.startswith(("won", "lost") if decided else "foul")
        assert cuesim.MESSAGES[code & 0xFFF].startswith(" hat") == decided


def test_a_ball_no_pocket_captured_keeps_pocket_0_and_names_its_mouth():
    table = cuesim.Table(seed=7)
    result = table.shot(table.aim_angle, 7.5)
    # The break drops ball 2 along a cushion past the capture circle of pocket 4.
    assert result.dropped == ((2, 0), (10, 1))
    assert result.dropped_through == ((2, 4), (10, 1))
    x, y, radius = cuesim.POCKETS[4 - 1]
    spot = table.positions[2]
    assert (spot[0] - x) ** 2 + (spot[1] - y) ** 2 <= (radius + 2 * cuesim.BALL_RADIUS) ** 2
    # The break's groups were decided by the stripe 10's drop, which the referee counts as touched
    # first; the cue ball really met the apex ball 5.
    assert (result.first_contact, result.raw_first_contact) == (10, 5)


def test_the_cue_balls_mouth_is_where_it_fell_not_where_it_was_respotted():
    table = cuesim.Table(balls={0: (0.0, 0.3), 3: (-1.0, 0.3), 8: (-1.0, -0.3)})
    result = table.shot(-90.0, 2.0)
    assert result.dropped_through == ((0, 2),)
    assert table.phase == "placing"


def _cells(table, angles, speeds):
    """The single shots of a grid, each from a copy of the table."""
    for i, angle in enumerate(angles):
        for j, speed in enumerate(speeds):
            alone = table.copy()
            yield (i, j), alone, alone.shot(angle, speed)


# The fixtures reach what is compared: the break drops a ball through a mouth no pocket captured it
# in, the eight in front of a pocket wins.
@pytest.mark.parametrize("table, reached", [
    (cuesim.Table(seed=11), lambda grid: (grid.drop_pockets != grid.drop_mouths).any()),
    (cuesim.Table(balls={0: (0.0, 0.0), 8: IN_FRONT_OF_TWO, 9: (-1.0, 0.3)}, groups=("solids", "stripes")),
     lambda grid: (grid.winner == 0).any() and grid.potted_legal.any()),
], ids=["break", "eight in front of a pocket"])
def test_grid_cells_say_what_the_single_shots_say(table, reached):
    angles = np.array([-95.0, -90.0, -60.5, table.aim_angle])
    speeds = np.array([0.4, 2.0, 7.5])
    grid = table.batch(angles, speeds)
    assert grid.positions.shape == (4, 3, 16, 2) and grid.drop_pockets.shape == (4, 3, 16)
    assert reached(grid)
    for cell, alone, result in _cells(table, angles, speeds):
        assert grid.positions[cell].tolist() == alone.positions.tolist()
        assert grid.raw_first_contact[cell] == (result.raw_first_contact or 0)
        assert grid.first_contact[cell] == (result.first_contact or 0)
        assert grid.winner[cell] == (-1 if result.winner is None else result.winner)
        assert grid.game_over[cell] == result.game_over
        assert grid.potted_legal[cell] == result.potted_legal
        dropped = tuple((n, int(grid.drop_pockets[cell][n])) for n in range(16) if grid.dropped(n)[cell])
        through = tuple((n, int(grid.drop_mouths[cell][n])) for n in range(16) if grid.dropped(n)[cell])
        assert (dropped, through) == (result.dropped, result.dropped_through)
