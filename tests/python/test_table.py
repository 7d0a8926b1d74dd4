# Tables as values, the state a Python user reads, and what a shot reports.
import doctest
import pickle

import numpy as np
import pytest

import cuesim


def test_new_game_racks_fifteen_balls_and_aims_at_the_apex():
    table = cuesim.Table(seed=5)
    match = table.match
    assert match.phase == "aiming" and match.player == 0 and match.groups is None
    assert table.on_table.all() and not table.falling.any()
    assert table.positions[0].tolist() == [0.71, 0.0]
    assert table.positions.shape == (16, 2) and table.velocities.shape == (16, 2)
    assert match.rules == {"ball_in_hand": True, "respot_after_every_foul": False, "must_cross_half": True,
                           "free_play": False, "eight_opposite_pocket": True, "must_hit_legal_ball": True,
                           "three_fouls_lose": True}
    assert match.message == cuesim.NO_MESSAGE and match.message_text is None
    # Every rotation is orthonormal, as the game draws it.
    for rotation in table.orientations:
        assert np.allclose(rotation @ rotation.T, np.eye(4))


def test_same_seed_same_rack_other_seed_other_rack():
    assert cuesim.Table(seed=11) == cuesim.Table(seed=11)
    assert cuesim.Table(seed=11) != cuesim.Table(seed=12)


@pytest.mark.parametrize("rules, expected", [
    ({"free_play": True, "three_fouls_lose": False}, 0xFFBD),
    (["ball_in_hand", "free_play"], (0xFFF5 & ~127) | 1 | 8),
    ([], 0xFFF5 & ~127),
])
def test_rules_by_name(rules, expected):
    table = cuesim.Table(rules=rules)
    assert table._core.match()["rule_flags"] == expected
    table.set_rules({"ball_in_hand": False})
    assert table._core.match()["rule_flags"] == expected & ~1


def test_tables_taking_turns_play_as_if_alone():
    # Two games advanced shot by shot in alternation end exactly where each ends alone.
    alone = []
    for seed in (1, 2):
        table = cuesim.Table(seed=seed)
        for speed in (7.5, 4.0, 3.0):
            if table.phase == "aiming":
                table.shot(table.aim_angle, speed)
        alone.append(table)
    first, second = cuesim.Table(seed=1), cuesim.Table(seed=2)
    for speed in (7.5, 4.0, 3.0):
        for table in (first, second):
            if table.phase == "aiming":
                table.shot(table.aim_angle, speed)
    assert first == alone[0] and second == alone[1]
    assert first.match.clock == alone[0].match.clock


def test_copy_and_pickle_are_independent_values():
    table = cuesim.Table(seed=8)
    twin = table.copy()
    restored = pickle.loads(pickle.dumps(table))
    assert twin == table and restored == table
    table.shot(table.aim_angle, 7.5)
    assert twin != table and restored != table
    twin.shot(twin.aim_angle, 7.5)
    restored.shot(restored.aim_angle, 7.5)
    assert twin == table and restored == table


def test_shot_reports_what_the_referee_judged():
    # The cue ball rolls straight into the head-end corner pocket 1: a scratch, ball in hand for the
    # other player.
    table = cuesim.Table(balls={0: (1.2, 0.5), 3: (-0.5, 0.0), 8: (-1.0, 0.3)})
    result = table.shot(angle=-135.0 - 4.0, speed=2.0)
    assert result.dropped == ((0, 1),)
    assert result.foul and not result.game_over and result.winner is None
    assert result.message_text == "Foul: Weisse Kugel versenkt!"
    assert result.shooter == 0 and result.next_player == 1 and result.phase == "placing"
    assert table.match.message_text == "Foul: Weisse Kugel versenkt!"
    spot = table.place(1.0, 0.2)
    assert spot == (1.0, 0.2) and table.phase == "aiming" and table.positions[0].tolist() == [1.0, 0.2]


def test_a_clean_pot_keeps_the_turn_and_decides_the_groups():
    # Ball 3 lies on the line from the cue ball to the middle pocket 2 at (0, 0.7355).
    table = cuesim.Table(balls={0: (0.0, -0.4), 3: (0.0, 0.2), 8: (-1.0, 0.3)})
    result = table.shot(angle=-90.0, speed=1.5)
    assert result.dropped == ((3, 2),) and result.first_contact == 3
    assert not result.foul and result.message == cuesim.NO_MESSAGE and not result.game_over
    assert result.next_player == 0 and result.phase == "aiming"
    assert table.match.groups == ("solids", "stripes")


# The eight on the same line: under free play the last object ball wins; in eight-ball, with the
# shooter's group still on the table, it loses.
@pytest.mark.parametrize("rules, others, winner, text", [
    ({"free_play": True}, {}, 0, "Spieler 1 hat gewonnen!"),
    (None, {3: (-1.0, 0.3)}, 1, "Spieler 1 hat verloren: Kugel 8 vorzeitig versenkt!"),
])
def test_the_eight_decides_the_game(rules, others, winner, text):
    table = cuesim.Table(balls={0: (0.0, -0.4), 8: (0.0, 0.2), **others}, rules=rules)
    result = table.shot(angle=-90.0, speed=1.5)
    assert result.dropped == ((8, 2),)
    assert result.game_over and result.winner == winner and not result.foul
    assert result.message_text == text and table.phase == "game_over"


def test_trajectory_samples_start_and_end_with_the_table():
    table = cuesim.Table(seed=4)
    start = table.positions
    result = table.shot(table.aim_angle, 7.5, trajectory=True, every=10)
    path = result.trajectory
    assert path.positions.shape == (len(path.times), 16, 2) and path.on_table.shape == (len(path.times), 16)
    assert len(path.times) == result.steps // 10 + 1 + (result.steps % 10 != 0)
    assert (path.positions[0] == start).all()
    assert (path.positions[-1] == table.positions).all()
    assert (path.on_table[-1] == table.on_table).all()
    assert np.all(np.diff(path.times) > 0)


def test_batch_leaves_the_table_and_processes_agree():
    table = cuesim.Table(seed=6)
    before = table.copy()
    angles = np.linspace(table.aim_angle - 2.0, table.aim_angle + 2.0, 5)
    speeds = [3.0, 7.5]
    here = table.batch(angles, speeds)
    shared = table.batch(angles, speeds, processes=2)
    assert table == before and table.match.clock == before.match.clock
    assert here.steps.shape == (5, 2)
    for field in ("steps", "pocketed", "first_contact", "cushions", "message", "next_player", "phase",
                  "cue_x", "cue_y"):
        assert np.array_equal(getattr(here, field), getattr(shared, field)), field


def test_the_package_example_holds():
    failures, tried = doctest.testmod(cuesim)
    assert tried > 0 and failures == 0
