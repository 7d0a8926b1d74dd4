# What a study writes first: random legal positions, the planner's ghost aim, paired shots, a
# human hand's errors that do not depend on where a cell runs, and a grid as a table of rows.
import numpy as np
import pytest

import cuesim

IN_FRONT_OF_TWO = {0: (0.0, 0.0), 3: (0.0, 0.4), 8: (-1.0, 0.3)}


@pytest.mark.parametrize("arguments", [dict(balls=15), dict(balls=1, groups=True), dict(balls=6, groups=True),
                                       dict(balls=9, groups=("stripes", "solids"), player=1, in_hand=True),
                                       dict(balls=4, rules={"free_play": True})])
def test_random_tables_are_legal_and_repeat_from_their_seed(arguments):
    for seed in range(20):
        table = cuesim.random_table(seed, **arguments)
        assert table == cuesim.random_table(seed, **arguments)
        on = table.on_table
        assert int(on[1:].sum()) == arguments["balls"]
        assert table.phase == ("placing" if arguments.get("in_hand") else "aiming")
        free = arguments.get("rules", {}).get("free_play", False)
        assert on[8] or free
        # The constructor takes the position back as it is, so it is one the module itself accepts.
        balls = {int(n): tuple(table.positions[n]) for n in np.flatnonzero(on)}
        match = table.match
        assert cuesim.Table(balls=balls, groups=match.groups, player=match.player, rules=match.rules,
                            in_hand=match.phase == "placing") is not None
        assert table.legal_balls()
    assert cuesim.random_table(1, balls=8) != cuesim.random_table(2, balls=8)


@pytest.mark.parametrize("arguments", [dict(balls=0), dict(balls=16), dict(balls=1), dict(balls=3, groups="open"),
                                       dict(balls=3, seed=-1), dict(balls=3, in_hand=True, rules=[])])
def test_random_tables_refuse_what_cannot_be(arguments):
    seed = arguments.pop("seed", 0)
    with pytest.raises(ValueError):
        cuesim.random_table(seed, **arguments)


def test_the_ghost_aim_pots_a_straight_ball_and_says_none_without_a_path():
    table = cuesim.Table(balls=IN_FRONT_OF_TWO)
    angle = table.aim_at(3, 2)
    assert angle == pytest.approx(-90.0)
    assert table.copy().shot(angle, 2.0).dropped == ((3, 2),)
    assert table.aim_at(3, 5) is None  # behind the ball: the cut is too thin
    blocked = cuesim.Table(balls={**IN_FRONT_OF_TWO, 11: (0.0, 0.2)})
    assert blocked.aim_at(3, 2) is None
    for ball, pocket in [(0, 1), (3, 7), (5, 1)]:
        with pytest.raises(ValueError):
            table.aim_at(ball, pocket)


def test_paired_shots_equal_their_single_shots():
    table = cuesim.Table(seed=4)
    angles = table.aim_angle + np.linspace(-3.0, 3.0, 7)
    speeds = np.linspace(1.0, 7.0, 7)
    paired = table.shots(angles, speeds, noise=1.5, seed=11)
    assert paired.steps.shape == (7,) and paired.positions.shape == (7, 16, 2) and paired.paired
    for i in (0, 3, 6):
        exact = table.batch([angles[i]], [speeds[i]])
        grid = table.shots(angles, speeds)
        assert grid.steps[i] == exact.steps[0, 0]
    # Cell i of the paired shots draws the errors of cell i, the single shot those of cell 0.
    single = table.copy().shot(angles[0], speeds[0], noise=1.5, seed=11)
    assert (paired.steps[0], paired.pocketed[0]) == (single.steps, sum(1 << b for b, _ in single.dropped))
    with pytest.raises(ValueError, match="as many speeds"):
        table.shots([1.0, 2.0], [3.0])


@pytest.mark.parametrize("how", [dict(threads=1), dict(threads=3), dict(processes=2)])
def test_noisy_cells_do_not_depend_on_where_they_run(how):
    table = cuesim.Table(seed=6)
    angles = table.aim_angle + np.linspace(-1.0, 1.0, 90)
    speeds = [2.0, 5.0, 7.5]
    reference = table.batch(angles, speeds, noise=2.0, seed=3, threads=2)
    assert table.batch(angles, speeds, noise=2.0, seed=3, **how) == reference
    paired = table.shots(angles, np.resize(speeds, 90), noise=2.0, seed=3, **how)
    assert paired == table.shots(angles, np.resize(speeds, 90), noise=2.0, seed=3)
    # A cell cut out of the grid keeps its errors: the offsets name its place in the whole grid.
    single = table.copy().shot(angles[0], speeds[0], noise=2.0, seed=3)
    assert single.steps == reference.steps[0, 0]
    exact = table.batch(angles, speeds, **how)
    assert not np.array_equal(exact.cue_x, reference.cue_x)
    assert table.batch(angles, speeds, noise=2.0, seed=4, **how) != reference


@pytest.mark.parametrize("call", [
    lambda t: t.shot(10**400, 1.0), lambda t: t.shot(0.0, 10**400), lambda t: t.batch([10**400], [1.0]),
    lambda t: t.batch([0.0], [1.0, -(10**400)]), lambda t: t.shot(0.0, 1.0, noise=-1.0),
    lambda t: t.shot(0.0, 1.0, noise=10**400), lambda t: t.batch([0.0], [1.0], seed=2**32),
    lambda t: t.shots([0.0], [1.0], noise=float("nan")), lambda t: t.place(10**400, 0.0)])
def test_every_bad_number_is_a_value_error(call):
    table = cuesim.Table(seed=2)
    before = table.copy()
    with pytest.raises(ValueError):
        call(table)
    assert table == before


@pytest.mark.parametrize("client", [42, "tcp://localhost:8786", object()])
def test_a_wrong_client_is_a_type_error_naming_it(client):
    with pytest.raises(TypeError, match="client"):
        cuesim.Table(seed=2).batch([0.0], [1.0], client=client)


def test_a_clean_shot_has_one_message_code_everywhere():
    table = cuesim.Table(balls=IN_FRONT_OF_TWO)
    assert table.match.message == cuesim.NO_MESSAGE == -1
    grid = table.batch([-90.0], [2.0])
    result = table.shot(-90.0, 2.0)
    assert result.message == grid.message[0, 0] == cuesim.NO_MESSAGE and result.message_text is None


def test_a_grid_reads_in_two_lines_and_as_a_frame():
    table = cuesim.Table(seed=7)
    grid = table.batch(np.linspace(-5.0, 5.0, 4), [2.0, 7.5])
    text = repr(grid)
    assert len(text.splitlines()) <= 2 and "4x2" in text and "-5..5" in text and "fouls" in text
    pandas = pytest.importorskip("pandas", reason="to_frame needs pandas (Debian: python3-pandas)")
    frame = grid.to_frame()
    assert isinstance(frame, pandas.DataFrame) and len(frame) == 8
    assert list(frame["speed"][:2]) == [2.0, 7.5] and frame["angle"].iloc[2] == pytest.approx(-5.0 + 10.0 / 3)
    assert (frame["steps"].to_numpy() == grid.steps.reshape(-1)).all()
    paired = table.shots([1.0, 2.0], [3.0, 4.0]).to_frame()
    assert list(paired["angle"]) == [1.0, 2.0] and list(paired["speed"]) == [3.0, 4.0]
