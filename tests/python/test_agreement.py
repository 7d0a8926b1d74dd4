# The module runs the game's compiled core: the same shots through the module, through cuesim-sim
# and through the core tests reach the same bits.
import json
import struct
import subprocess

import numpy as np
import pytest

import cuesim


def _fnv(values):
    """FNV-1a over 8-byte little-endian words, as the core tests hash a finished shot."""
    value = 14695981039346656037
    for word in values:
        for byte in word:
            value = ((value ^ byte) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return value


def _int_word(v):
    return struct.pack("<Q", v & 0xFFFFFFFF)


def _real_word(v):
    return struct.pack("<d", v)


def core_test_hash(table):
    """The core tests' hash of a game, from what the module reports."""
    words = []
    positions, velocities = table.positions, table.velocities
    on_table, falling, pockets = table.on_table, table.falling, table.pockets
    progress, speeds = table.fall_progress, table.fall_speeds
    # The core keeps orientations column-major; the module hands out (row, column).
    orientations = table.orientations.transpose(0, 2, 1).reshape(16, 16)
    for n in range(16):
        words += [_int_word(v) for v in (n, 1 << n, int(on_table[n]), int(falling[n]), int(pockets[n]))]
        words += [_real_word(v) for v in (positions[n, 0], positions[n, 1], progress[n], velocities[n, 0],
                                          velocities[n, 1], speeds[n])]
        words += [_real_word(v) for v in orientations[n]]
    events, match = table.events, table.match
    raw = table._core.match()
    words += [_int_word(v) for v in (events["moving_mask"], events["pocketed_mask"], events["first_contact"],
                                     events["legal_pocket"], events["cue_cushion_mask"],
                                     events["cue_cushion_count"], raw["phase"], raw["player"],
                                     raw["group_ball"], raw["must_cross"],
                                     raw["message"] if raw["message"] is not None else 0)]
    words.append(_real_word(match.aim_angle))
    return _fnv(words)


def test_seeded_break_matches_the_core_tests_hash():
    table = cuesim.Table(seed=20260413)
    result = table.shot(table.aim_angle + 3.0, 7.5, step=0.004)
    assert result.steps == 2463
    assert table.events["pocketed_mask"] == 0x812
    assert table.positions[0].tolist() == [-0.67987306876655007, 0.2049602556071724]
    assert core_test_hash(table) == 0x595E73FEB719AEF2


def _run_simulator(simulator, script):
    done = subprocess.run([simulator], input=script, capture_output=True, text=True, check=True)
    return [json.loads(line) for line in done.stdout.splitlines()]


def _assert_same_as_record(table, record):
    """Every field of a simulator record equals the table's, to the bit."""
    balls = record["balls"]
    positions, velocities = table.positions, table.velocities
    orientations = table.orientations.transpose(0, 2, 1).reshape(16, 16)
    for n in range(16):
        ball = balls[n]
        assert ball["n"] == n
        assert (ball["x"], ball["y"]) == tuple(positions[n]), f"ball {n} position"
        assert (ball["vx"], ball["vy"]) == tuple(velocities[n]), f"ball {n} velocity"
        assert ball["onTable"] == int(table.on_table[n])
        assert ball["falling"] == int(table.falling[n])
        assert ball["pocket"] == table.pockets[n]
        assert ball["fallProgress"] == table.fall_progress[n]
        assert ball["fallSpeed"] == table.fall_speeds[n]
        assert ball["orientation"] == orientations[n].tolist(), f"ball {n} orientation"
    raw = table._core.match()
    assert record["clock"] == raw["clock"]
    assert record["phase"] == raw["phase"]
    assert record["player"] == raw["player"]
    assert record["groupBall"] == raw["group_ball"]
    assert record["mustCross"] == raw["must_cross"]
    assert tuple(record["foulCount"]) == raw["fouls"]
    assert tuple(record["targetPocket"]) == raw["target_pockets"]
    assert record["ruleFlags"] == raw["rule_flags"]
    assert record["message"] == (raw["message"] if raw["message"] is not None else 0)
    assert record["aimAngle"] == raw["aim_angle"]
    assert record["placementValid"] == raw["placement_valid"]
    events = table.events
    assert record["events"] == {"movingMask": events["moving_mask"], "pocketedMask": events["pocketed_mask"],
                                "firstContact": events["first_contact"],
                                "legalPocket": events["legal_pocket"],
                                "cueCushionMask": events["cue_cushion_mask"],
                                "cueCushionCount": events["cue_cushion_count"]}


# Each case: how to make the table in both, then the same turns: (angle, speed) shots, ("place", x, y)
# spots for the cue ball in hand. Angles written with repr() reach the simulator as the same double.
CASES = {
    "break, then the next shots aimed by the game": dict(
        seed=42, rules=None, balls=None, step=0.004,
        turns=[(0.0, 5.0), (None, 3.0), (None, 7.5), (None, 2.25)]),
    "free play, short steps": dict(
        seed=9, rules={"free_play": True}, balls=None, step=0.0013,
        turns=[(1.7, 7.5), (None, 4.0)]),
    "scratch, ball in hand, placed and played on": dict(
        seed=None, rules=None, balls={0: (0.9, 0.2), 1: (-0.5, -0.3), 8: (-0.71, 0.0), 9: (1.0, -0.3)},
        step=0.004, turns=[(-135.53, 2.0), ("place", 1.2, 0.4), (13.92, 1.2)]),
    "every option off, a scratch off two cushions": dict(
        seed=None, rules=[], balls={0: (0.5, 0.0), 3: (-0.4, 0.25), 12: (-1.0, -0.5), 8: (-1.2, 0.1)},
        step=0.0049, turns=[(100.0, 6.0), (None, 6.0)]),
}


@pytest.mark.parametrize("case", CASES.values(), ids=CASES.keys())
def test_shots_agree_with_the_simulator(simulator, case):
    if case["balls"] is None:
        table = cuesim.Table(seed=case["seed"], rules=case["rules"])
        script = [f"rules {table._core.match()['rule_flags']}", f"seed {case['seed']}", "newgame"]
    else:
        table = cuesim.Table(balls=case["balls"], rules=case["rules"])
        script = [f"rules {table._core.match()['rule_flags']}", "clear"]
        script += [f"ball {n} {x!r} {y!r}" for n, (x, y) in case["balls"].items()]
        script.append("aim")
    script += [f"step {case['step']!r}", "state"]
    tables = [table.copy()]
    for turn in case["turns"]:
        if turn[0] == "place":
            table.place(turn[1], turn[2])
            script += [f"place {turn[1]!r} {turn[2]!r}", "enter", "state"]
        else:
            angle = table.aim_angle if turn[0] is None else turn[0]
            table.shot(angle, turn[1], step=case["step"])
            script.append(f"shot {angle!r} {turn[1]!r}")
        tables.append(table.copy())
    records = [r for r in _run_simulator(simulator, "\n".join(script) + "\n") if r["type"] != "place"]
    assert len(records) == len(tables)
    for record, state in zip(records, tables):
        _assert_same_as_record(state, record)


def test_batch_cells_equal_single_shots():
    table = cuesim.Table(seed=3)
    angles = np.array([table.aim_angle - 1.0, table.aim_angle, table.aim_angle + 2.5])
    speeds = np.array([2.0, 7.5])
    grid = table.batch(angles, speeds)
    for i, angle in enumerate(angles):
        for j, speed in enumerate(speeds):
            alone = table.copy()
            result = alone.shot(angle, speed)
            assert grid.steps[i, j] == result.steps
            assert grid.pocketed[i, j] == alone.events["pocketed_mask"]
            assert grid.first_contact[i, j] == (result.first_contact or 0)
            assert grid.message[i, j] == result.message
            assert grid.next_player[i, j] == result.next_player
            assert (grid.cue_x[i, j], grid.cue_y[i, j]) == tuple(alone.positions[0])
