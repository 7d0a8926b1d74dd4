# The computer player through the module: Table.plan returns the planner's shot, which Table.place
# and Table.shot play as given, the same plan as cuesim-sim's for the same position.
import json
import math
import subprocess
import threading

import pytest

import cuesim

# Ball 1 on the line from the cue ball into the foot corner pocket 3; player 0 has the solids.
_DX, _DY = 0.4455 / 0.5575, -0.3355 / 0.5575
_STRAIGHT = {0: (-1.0 + 0.6 * _DX, 0.4 + 0.6 * _DY), 1: (-1.0, 0.4), 9: (0.5, -0.4), 8: (0.8, 0.3)}
_STRAIGHT_SCRIPT = ["clear", "ball 0 %r %r" % _STRAIGHT[0], "ball 1 -1.0 0.4", "ball 9 0.5 -0.4",
                    "ball 8 0.8 0.3", "group 1", "aim"]

# The cue ball rolls into the head corner pocket 1 untouched: player 1 (solids) has it in hand and
# must cross the centre line, so the solid 2 in the head half may not be hit first.
_SCRATCH = {0: (1.2, 0.6), 1: (-0.8, 0.3), 2: (1.0, 0.3), 9: (-0.3, -0.4), 8: (-1.0, -0.5)}
_SCRATCH_SHOT = (-151.1, 1.5)
_SCRATCH_SCRIPT = ["clear"] + ["ball %d %r %r" % (n, x, y) for n, (x, y) in _SCRATCH.items()] + \
    ["group 9", "aim", "shot %r %r" % _SCRATCH_SHOT]


def _straight():
    return cuesim.Table(balls=_STRAIGHT, groups=("solids", "stripes"))


def _scratched():
    table = cuesim.Table(balls=_SCRATCH, groups=("stripes", "solids"))
    result = table.shot(*_SCRATCH_SHOT)
    assert result.foul and table.phase == "placing" and table.player == 1 and table.match.must_cross
    return table


def _in_hand():
    # The same kind of turn set up directly: ball in hand for player 1 under the must-cross rule.
    balls = {n: spot for n, spot in _SCRATCH.items() if n != 0}
    return cuesim.Table(balls=balls, groups=("stripes", "solids"), player=1, in_hand=True)


def _play(table, plan):
    """The plan as a player of the module plays it: the cue ball set down first when in hand."""
    if plan.place is not None:
        assert table.place(*plan.place) == plan.place
    return table.shot(plan.angle, plan.speed)


@pytest.mark.parametrize("make, placing", [(_straight, False), (_scratched, True), (_in_hand, True)],
                         ids=["straight pot", "after a scratch", "ball in hand"])
def test_planned_shot_pots_legally_and_keeps_the_turn(make, placing):
    table = make()
    before = table.copy()
    plan = table.plan()
    assert table == before, "planning changed the table"
    assert isinstance(plan, cuesim.Plan)
    assert (plan.place is not None) == placing
    if placing:
        x, y = plan.place
        assert cuesim._core.HEAD_LINE_X <= x <= cuesim._core.HAND_MAX_X
        assert abs(y) <= cuesim._core.HAND_MAX_ABS_Y
    assert -180.0 <= plan.angle <= 180.0 and 0.0 < plan.speed <= cuesim.MAX_SPEED
    assert plan.target_ball in table.legal_balls() and plan.target_pocket in range(1, 7)
    assert plan.simulations > 0
    shooter = table.player
    result = _play(table, plan)
    assert not result.foul and result.potted_legal and result.keeps_turn, result
    # The pocket whose mouth the ball left through: a ball along a cushion drops uncaptured.
    assert (plan.target_ball, plan.target_pocket) in result.dropped_through
    assert table.player == shooter and table.phase == "aiming"


def test_a_plan_is_frozen():
    plan = _straight().plan()
    with pytest.raises(AttributeError):
        plan.angle = 0.0


def _simulator_plan(simulator, script, level, seed):
    lines = "\n".join(script + [f"plan {level} {seed}"]) + "\n"
    done = subprocess.run([simulator], input=lines, capture_output=True, text=True, check=True)
    records = [json.loads(line) for line in done.stdout.splitlines()]
    assert records[-1]["type"] == "plan"
    return records[-1]


@pytest.mark.parametrize("make, script", [(_straight, _STRAIGHT_SCRIPT), (_scratched, _SCRATCH_SCRIPT)],
                         ids=["straight pot", "ball in hand"])
@pytest.mark.parametrize("level, seed", [(5, 0), (1, 12345)])
def test_same_plan_as_the_simulator(simulator, make, script, level, seed):
    plan = make().plan(level=level, seed=seed)
    record = _simulator_plan(simulator, script, level, seed)
    assert (record["level"], record["seed"]) == (level, seed)
    place = None if record["place"] is None else tuple(record["place"])
    # The record's reals read back to the same bits, so == compares them exactly.
    assert (plan.place, plan.angle, plan.speed) == (place, record["angle"], record["speed"])
    assert (plan.target_ball or 0, plan.target_pocket or 0) == (record["target"], record["pocket"])
    assert (plan.value, plan.simulations) == (record["value"], record["simulations"])


def test_plans_repeat_for_the_same_table_level_noise_and_seed():
    table = _straight()
    assert table.plan() == table.plan() == table.copy().plan(level=5, seed=0)
    assert table.plan(level=1, seed=5) == table.plan(level=1, seed=5)
    # None is the level's own hand; naming that noise plans the same.
    assert table.plan(level=5, noise=0) == table.plan(level=5)
    # Exact play draws nothing, so its seed does not matter.
    assert table.plan(noise=0, seed=99) == table.plan(noise=0, seed=0)
    best, weak = table.plan(level=5), table.plan(level=1, seed=5)
    assert best.target_ball == 1
    # The beginner's hand, which the search knows errs by degrees, at least plays it otherwise.
    assert (weak.angle, weak.speed) != (best.angle, best.speed)


def test_plans_from_several_threads_at_once_agree():
    table = _straight()
    alone = table.plan()
    plans = [None] * 4

    def plan_into(slot):
        plans[slot] = table.plan()

    workers = [threading.Thread(target=plan_into, args=(slot,)) for slot in range(len(plans))]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    assert plans == [alone] * len(plans)


def _game_over():
    # The eight on ball 1's line: dropping it while solids remain loses the game.
    balls = dict(_STRAIGHT)
    balls[8], balls[1] = balls[1], (0.8, 0.3)
    table = cuesim.Table(balls=balls, groups=("solids", "stripes"))
    assert table.shot(*_straight_shot()).lost
    return table


def _straight_shot():
    plan = _straight().plan()
    return plan.angle, plan.speed


def _rolling():
    table = _straight()
    table.shoot(2.0)
    return table


# (name, make the table, the bad call, a fragment the message must contain)
BAD_CALLS = [
    ("level 0", _straight, lambda t: t.plan(level=0), "level 0 is out of range 1..5"),
    ("level 6", _straight, lambda t: t.plan(level=6), "level 6 is out of range 1..5"),
    ("negative noise", _straight, lambda t: t.plan(noise=-1), "noise -1.0 is out of range"),
    ("noise as text", _straight, lambda t: t.plan(noise="1"), "noise must be a number"),
    ("level as text", _straight, lambda t: t.plan(level="3"), "level must be an integer"),
    ("level as a real", _straight, lambda t: t.plan(level=2.0), "level must be an integer"),
    ("level as a truth value", _straight, lambda t: t.plan(level=True), "level must be an integer"),
    ("negative seed", _straight, lambda t: t.plan(seed=-1), "seed -1 is out of range 0..4294967295"),
    ("seed beyond 32 bits", _straight, lambda t: t.plan(seed=2**32), "seed 4294967296 is out of range"),
    ("seed as a real", _straight, lambda t: t.plan(seed=1.0), "seed must be an integer"),
    ("planning while rolling", _rolling, lambda t: t.plan(),
     "plan needs the aiming or placing phase, the table is rolling"),
    ("planning a decided game", _game_over, lambda t: t.plan(),
     "plan needs the aiming or placing phase, the table is game_over"),
]


@pytest.mark.parametrize("make, call, fragment", [case[1:] for case in BAD_CALLS],
                         ids=[case[0] for case in BAD_CALLS])
def test_bad_plan_calls_raise_and_leave_the_table(make, call, fragment):
    table = make()
    before = table.copy()
    with pytest.raises(ValueError) as raised:
        call(table)
    assert fragment in str(raised.value)
    assert table == before


def test_the_core_refuses_what_the_package_would_catch():
    # The compiled side checks the phase and level again, so no call reaches the planner without them.
    table = _rolling()
    with pytest.raises(ValueError, match="another phase"):
        table._core.plan(3, 0, -1.0)
    with pytest.raises(ValueError, match="level 0"):
        _straight()._core.plan(0, 0, -1.0)
    assert math.isfinite(_straight()._core.plan(3, 0, -1.0)["angle"])
