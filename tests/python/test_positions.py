# Any position: the balls and the standing of the match as Match names them, checked by the game's
# own validation and the rules' sense, the same position the simulator sets up, and the balls the
# player may play by the referee's test.
import pytest

import cuesim
from test_agreement import _assert_same_as_record, _run_simulator

EIGHT_AND_FRIENDS = {0: (1.0, 0.1), 3: (-0.5, 0.2), 8: (-1.0, 0.3), 11: (-0.3, -0.4)}


def test_a_table_without_the_eight_needs_free_play():
    with pytest.raises(ValueError, match="the eight is missing.*free_play"):
        cuesim.Table(balls={0: (0.5, 0.0), 3: (-0.5, 0.0)})
    table = cuesim.Table(balls={0: (0.5, 0.0), 3: (-0.5, 0.0)}, rules={"free_play": True})
    result = table.shot(0.0, 0.5)
    assert not result.game_over and result.message == cuesim.NO_MESSAGE and table.phase == "aiming"


def test_the_standing_of_the_match_is_set_as_given():
    table = cuesim.Table(balls=EIGHT_AND_FRIENDS, player=1, groups=("stripes", "solids"), fouls=(2, 1),
                         target_pockets=(0, 4), rules={"three_fouls_lose": True})
    match = table.match
    assert (match.phase, match.player, match.groups) == ("aiming", 1, ("stripes", "solids"))
    assert (match.fouls, match.target_pockets, match.must_cross) == ((2, 1), (0, 4), False)
    # Player 1 plays the solids, so the turn starts aimed at the solid 3.
    assert table.legal_balls() == (3,)


@pytest.mark.parametrize("rules, must_cross, expected", [
    (None, None, True),                            # armed by the rule, as a re-spot arms it
    ({"must_cross_half": False}, None, False),
    ({"must_cross_half": False}, True, True),
    (None, False, False),
])
def test_ball_in_hand_starts_placing(rules, must_cross, expected):
    table = cuesim.Table(balls={3: (-0.5, 0.2), 8: (-1.0, 0.3)}, in_hand=True, rules=rules,
                         must_cross=must_cross)
    assert table.phase == "placing" and table.match.must_cross is expected
    assert not table.on_table[0]
    assert table.place(1.0, -0.2) == (1.0, -0.2)
    assert table.phase == "aiming" and table.on_table[0]


def test_ball_in_hand_starts_where_the_cue_ball_is_given():
    given = cuesim.Table(balls={0: (1.1, 0.3), 3: (-0.5, 0.2), 8: (-1.0, 0.3)}, in_hand=True)
    assert given.phase == "placing" and tuple(given.positions[0]) == (1.1, 0.3)
    # A spot outside the head area is moved into it, as the arrow keys would.
    outside = cuesim.Table(balls={0: (-0.4, 0.3), 3: (-0.5, 0.2 - 0.2), 8: (-1.0, 0.3)}, in_hand=True)
    assert tuple(outside.positions[0]) == (cuesim._core.HEAD_LINE_X, 0.3)


# (name, Table arguments, a fragment the ValueError must contain)
REFUSED = [
    ("no object ball", dict(balls={0: (0.5, 0.0)}, rules={"free_play": True}), "no object ball"),
    ("no cue ball and not in hand", dict(balls={3: (0.5, 0.0), 8: (-1.0, 0.0)}), "cue ball 0 is missing"),
    ("third foul in a row", dict(balls=EIGHT_AND_FRIENDS, fouls=(0, 3)), "fouls 3"),
    ("negative fouls", dict(balls=EIGHT_AND_FRIENDS, fouls=(-1, 0)), "fouls -1"),
    ("fouls not a pair", dict(balls=EIGHT_AND_FRIENDS, fouls=2), "fouls must be a pair"),
    ("target pocket 7", dict(balls=EIGHT_AND_FRIENDS, target_pockets=(7, 0)), "target_pockets 7"),
    ("groups the same", dict(balls=EIGHT_AND_FRIENDS, groups=("solids", "solids")), "groups must be"),
    ("groups as one name", dict(balls=EIGHT_AND_FRIENDS, groups="solids"), "groups must be"),
    ("in hand as text", dict(balls=EIGHT_AND_FRIENDS, in_hand="yes"), "in_hand must be True or False"),
    ("in hand without the rule", dict(balls=EIGHT_AND_FRIENDS, in_hand=True, rules={"ball_in_hand": False}),
     "needs the ball_in_hand rule"),
    ("must cross from the foot half", dict(balls={0: (-0.2, 0.0), 3: (-0.5, 0.2), 8: (-1.0, 0.3)}, must_cross=True),
     "must_cross"),
    ("standing in a new game", dict(seed=3, groups=("solids", "stripes")), "groups: a new game"),
    ("player 1 breaking", dict(seed=3, player=1), "player: a new game"),
    ("in hand in a new game", dict(in_hand=True), "in_hand: a new game"),
]


@pytest.mark.parametrize("arguments, fragment", [c[1:] for c in REFUSED], ids=[c[0] for c in REFUSED])
def test_positions_the_rules_cannot_reach_are_refused(arguments, fragment):
    with pytest.raises(ValueError) as raised:
        cuesim.Table(**arguments)
    assert fragment in str(raised.value)


# (name, Table arguments, the balls the player may play)
LEGAL = [
    ("open table: all but the eight", dict(balls={0: (1.0, 0.1), 3: (-0.5, 0.2), 8: (-1.0, 0.3), 11: (0.2, 0.4)}),
     (3, 11)),
    ("solids", dict(balls=EIGHT_AND_FRIENDS, groups=("solids", "stripes")), (3,)),
    ("player 1 has the other group", dict(balls=EIGHT_AND_FRIENDS, groups=("solids", "stripes"), player=1),
     (11,)),
    ("group cleared: the eight", dict(balls={0: (1.0, 0.1), 8: (-1.0, 0.3), 11: (0.2, 0.4)},
                                     groups=("solids", "stripes")), (8,)),
    ("free play: every ball", dict(balls=EIGHT_AND_FRIENDS, groups=("solids", "stripes"),
                                   rules={"free_play": True}), (3, 8, 11)),
]


@pytest.mark.parametrize("arguments, legal", [c[1:] for c in LEGAL], ids=[c[0] for c in LEGAL])
def test_legal_balls_by_the_referees_test(arguments, legal):
    table = cuesim.Table(**arguments)
    assert table.legal_balls() == legal


def test_legal_balls_follow_the_game():
    table = cuesim.Table(seed=7)
    assert table.legal_balls() == tuple(n for n in range(1, 16) if n != 8)
    table.shot(table.aim_angle, 7.5)
    # The break decided the groups (stripes for player 0); player 1 plays the solids still on the table.
    assert table.match.player == 1
    assert table.legal_balls() == tuple(n for n in range(1, 8) if table.on_table[n])


def test_a_set_up_position_plays_as_in_the_simulator(simulator):
    balls = {0: (1.0, 0.1), 3: (-0.5, 0.2), 8: (-1.0, 0.3), 11: (-0.3, -0.4), 14: (0.4, 0.5)}
    table = cuesim.Table(balls=balls, player=1, groups=("stripes", "solids"), fouls=(1, 2), target_pockets=(6, 0),
                         must_cross=True)
    script = [f"rules {table._core.match()['rule_flags']}", "clear"]
    script += [f"ball {n} {x!r} {y!r}" for n, (x, y) in balls.items()]
    script += ["player 1", "group 9", "fouls 1 2", "targets 6 0", f"mustcross {cuesim._core.MUST_CROSS}", "aim",
               "state"]
    tables = [table.copy()]
    for speed in (3.0, 5.0):
        angle = table.aim_angle
        table.shot(angle, speed)
        script.append(f"shot {angle!r} {speed!r}")
        tables.append(table.copy())
    records = _run_simulator(simulator, "\n".join(script) + "\n")
    assert len(records) == len(tables)
    for record, state in zip(records, tables):
        _assert_same_as_record(state, record)
