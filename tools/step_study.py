#!/usr/bin/env python3
"""How much the outcome of a shot depends on the physics step length.

Runs the same scripted shots with cuesim-sim at steps of 1, 2 and 4 ms (and two controls: 0.5 ms,
and 1 ms with the aim turned by a thousandth of a degree), compares the final positions and the
referee's verdicts with the 1 ms run, and writes the result as a Markdown document. Regenerate
it from the repository root, after building, with

    python3 tools/step_study.py build/cuesim-sim docs/step-length.md

Python 3 standard library only; the simulator is deterministic, so the same build gives the same
document.
"""

import json
import math
import os
import subprocess
import sys
import textwrap

BALL_RADIUS = 0.0305
POCKETS = {  # centres, from the table geometry
    1: (1.4455, 0.7355), 2: (0.0, 0.7355), 3: (-1.4455, 0.7355),
    4: (1.4455, -0.7355), 5: (0.0, -0.7355), 6: (-1.4455, -0.7355),
}
BASE_STEP = 0.001
STEPS = [0.001, 0.002, 0.004]
CONTROL_STEP = 0.0005
AIM_NUDGE = 0.001  # degrees the aim is turned in the sensitivity control, far below what keys set
BREAK_SEEDS = range(1, 21)

MESSAGES = {
    0: "cue ball pocketed", 1: "wrong ball pocketed", 0x1002: "eight too early (loss)",
    0x1003: "won", 4: "no ball touched", 5: "wrong ball touched", 0x1006: "three fouls (loss)",
    7: "half not crossed", 0x1008: "eight in wrong pocket (loss)",
}
PHASES = {0: "game over", 1: "rolling", 2: "aiming", 3: "placing"}


def aim_at(cue, point):
    """The shot angle (degrees) that sends the cue ball from cue towards point."""
    return math.degrees(math.atan2(cue[1] - point[1], cue[0] - point[0]))


def ghost(ball, pocket):
    """Where the cue ball must touch ball to send it straight at the centre of pocket."""
    px, py = POCKETS[pocket]
    dx, dy = px - ball[0], py - ball[1]
    length = math.hypot(dx, dy)
    return (ball[0] - 2 * BALL_RADIUS * dx / length, ball[1] - 2 * BALL_RADIUS * dy / length)


def simple_shot(name, balls, angle, power, extra=()):
    """A scenario on a cleared table: balls is a list of (number, x, y), the cue ball first."""
    lines = ["clear"] + ["ball %d %.6f %.6f" % ball for ball in balls] + list(extra) + ["aim"]
    return {"name": name, "setup": lines, "angle": angle, "power": power}


def make_simple_shots():
    shots = []
    cue, one = (0.6, 0.2), (1.0, 0.45)
    shots.append(simple_shot("straight pot, corner 1", [(0, *cue), (1, *one), (8, -0.71, 0)],
                             aim_at(cue, ghost(one, 1)), 2.0))
    cue, three = (0.6, 0.0), (0.1, 0.5)
    shots.append(simple_shot("cut into middle pocket 2", [(0, *cue), (3, *three), (8, -0.71, 0)],
                             aim_at(cue, ghost(three, 2)), 1.5))
    cue, nine = (0.9, -0.3), (-0.9, -0.55)
    shots.append(simple_shot("long cut into corner 6", [(0, *cue), (9, *nine), (8, -0.71, 0.3)],
                             aim_at(cue, ghost(nine, 6)), 3.0))
    cue, two = (0.5, 0.0), (0.0, 0.0)
    shots.append(simple_shot("head-on hit, slow", [(0, *cue), (2, *two), (8, -0.71, 0.3)],
                             aim_at(cue, two), 1.0))
    cue, four = (0.9, 0.1), (0.2, 0.07)
    shots.append(simple_shot("thin cut (the step_length golden script)",
                             [(0, *cue), (4, *four), (8, -0.71, 0)], 0.0, 1.2))
    cue = (0.7, 0.3)
    shots.append(simple_shot("cue ball alone, two cushions", [(0, *cue), (8, -0.71, 0)],
                             aim_at(cue, (1.42, -0.4)), 3.0))
    cue = (1.2, 0.0)
    shots.append(simple_shot("lag: length of the table and back", [(0, *cue), (8, -0.71, 0.5)],
                             0.0, 2.5))
    cue, five = (0.5, 0.1), (0.2, 0.1)
    shots.append(simple_shot("soft roll onto a ball", [(0, *cue), (5, *five), (8, -0.71, 0)],
                             aim_at(cue, five), 0.4))
    # The last shot of a game: player 1 has cleared the solids and must drop the eight into pocket 6.
    cue, eight = (-0.8, -0.1), (-1.2, -0.49)
    shots.append(simple_shot("eight into its target pocket 6, at 45 degrees",
                             [(0, *cue), (8, *eight), (12, 0.3, 0.5)],
                             aim_at(cue, ghost(eight, 6)), 2.0, ["group 1", "targets 6 0"]))
    cue, eight = (0.5, -0.2), (-1.0, -0.5)
    shots.append(simple_shot("eight into its target pocket 6, at 28 degrees to the rail",
                             [(0, *cue), (8, *eight), (12, 0.3, 0.5)],
                             aim_at(cue, ghost(eight, 6)), 2.5, ["group 1", "targets 6 0"]))
    cue, six = (0.8, -0.1), (-0.2, 0.2)
    shots.append(simple_shot("hard shot into a three-ball cluster",
                             [(0, *cue), (6, *six), (7, -0.2 - 0.0528, 0.2 - 0.0305),
                              (10, -0.2 - 0.0528, 0.2 + 0.0305), (8, -0.9, -0.4)],
                             aim_at(cue, six), 6.0))
    return shots


def make_breaks():
    """Seeded racks broken with slightly different angles and powers."""
    breaks = []
    for seed in BREAK_SEEDS:
        angle = (seed % 5 - 2) * 0.4
        power = 6.0 + (seed % 4) * 0.5
        breaks.append({"name": "break, seed %d" % seed, "setup": ["seed %d" % seed, "newgame"],
                       "angle": angle, "power": power})
    return breaks


def run(sim, scenario, step, aim_nudge=0.0):
    lines = ["step %g" % step] + scenario["setup"]
    lines.append("shot %.10f %.6f" % (scenario["angle"] + aim_nudge, scenario["power"]))
    result = subprocess.run([sim], input="\n".join(lines) + "\n", capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("step_study: %s failed on '%s': %s" % (sim, scenario["name"], result.stderr.strip()))
    record = json.loads(result.stdout.strip().splitlines()[-1])
    on_table = {b["n"]: (b["x"], b["y"]) for b in record["balls"] if b["onTable"]}
    eight = record["balls"][8]
    return {"on_table": on_table, "phase": record["phase"], "player": record["player"],
            "message": record["message"],
            # Any ball of player 1's group stands for it: only open, solids or stripes matters.
            "group": 0 if record["groupBall"] == 0 else 1 if record["groupBall"] < 8 else 2,
            "fouls": tuple(record["foulCount"]), "pocketed": record["events"]["pocketedMask"],
            "duration": record["steps"] * step, "eight_pocket": eight["pocket"]}


def compare(base, other):
    both = sorted(set(base["on_table"]) & set(other["on_table"]))
    moves = [math.dist(base["on_table"][n], other["on_table"][n]) for n in both]
    return {
        "mean": sum(moves) / len(moves) if moves else 0.0,
        "max": max(moves) if moves else 0.0,
        "pocketed": base["pocketed"] != other["pocketed"],
        "message": message_text(base) != message_text(other),
        "verdict": (message_text(base), base["phase"], base["player"], base["group"], base["fouls"]) !=
                   (message_text(other), other["phase"], other["player"], other["group"], other["fouls"]),
        "duration": abs(base["duration"] - other["duration"]),
    }


def pocketed_text(result):
    gone = [n for n in range(16) if result["pocketed"] >> n & 1]
    return "pocketed " + " ".join(str(n) for n in gone) if gone else "none pocketed"


def verdict_text(result):
    text = PHASES.get(result["phase"], str(result["phase"]))
    text += ", player %d" % (result["player"] + 1)
    return text


def message_text(result):
    """The message the shot raised. The simulator starts with code 0, which is also the code for a
    pocketed cue ball, so code 0 counts only when the cue ball dropped in this shot."""
    if result["message"] == 0 and not result["pocketed"] & 1:
        return "none"
    return MESSAGES.get(result["message"], "code %d" % result["message"])


def study(sim, scenarios):
    """Runs every scenario at every step and the controls; returns (scenario, results) pairs."""
    rows = []
    for scenario in scenarios:
        results = {step: run(sim, scenario, step) for step in STEPS + [CONTROL_STEP]}
        results["nudge"] = run(sim, scenario, BASE_STEP, AIM_NUDGE)
        rows.append((scenario, results))
    return rows


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def comparisons(rows, key):
    return [compare(results[BASE_STEP], results[key]) for _, results in rows]


RUNS = [("2 ms", 0.002), ("4 ms", 0.004), ("control: 0.5 ms", CONTROL_STEP),
        ("control: 1 ms, aim turned %g degrees" % AIM_NUDGE, "nudge")]

SUMMARY_HEADER = (
    "| against 1 ms | median of mean move (mm) | median of max move (mm) | largest move (mm) "
    "| pocketed balls differ | message differs | verdict differs | mean change of shot time (s) |\n"
    "|---|---|---|---|---|---|---|---|")


def summary_rows(rows):
    table = []
    for label, key in RUNS:
        found = comparisons(rows, key)
        total = len(found)
        table.append("| %s | %.2f | %.2f | %.1f | %d of %d | %d of %d | %d of %d | %.3f |" % (
            label,
            1000 * median(c["mean"] for c in found),
            1000 * median(c["max"] for c in found),
            1000 * max(c["max"] for c in found),
            sum(c["pocketed"] for c in found), total,
            sum(c["message"] for c in found), total,
            sum(c["verdict"] for c in found), total,
            sum(c["duration"] for c in found) / total))
    return table


DETAIL_HEADER = "| shot | 1 ms | 2 ms | 4 ms |\n|---|---|---|---|"


def detail_rows(rows):
    table = []
    for scenario, results in rows:
        base = results[BASE_STEP]
        cells = [scenario["name"]]
        for step in STEPS:
            result = results[step]
            cell = "%s; %s; %s" % (pocketed_text(result), message_text(result), verdict_text(result))
            if step != BASE_STEP:
                cell = "moved up to %.1f mm; " % (1000 * compare(base, result)["max"]) + cell
            cells.append(cell)
        table.append("| " + " | ".join(cells) + " |")
    return table


def count(rows, key, field):
    return sum(c[field] for c in comparisons(rows, key))


def interpretation(simple, breaks):
    n_simple, n_breaks = len(simple), len(breaks)
    moves = {key: median(c["max"] for c in comparisons(simple, key)) for _, key in RUNS}
    ratio = moves[0.004] / moves[0.002] if moves[0.002] > 0 else float("nan")
    far = [scenario["name"] for scenario, results in simple
           if compare(results[BASE_STEP], results[0.004])["max"] > 0.05]
    text = f"""**Simple shots.** Where the balls meet once or twice, the final positions move
smoothly with the step: the median over the shots of the largest move of a ball is
{1000 * moves[CONTROL_STEP]:.1f} mm at 0.5 ms, {1000 * moves[0.002]:.1f} mm at 2 ms and
{1000 * moves[0.004]:.1f} mm at 4 ms, against 1 ms. Up to 2 ms this grows in proportion to the
change of the step (0.5 and 1 ms), as the error of a method that finds contacts only at whole steps
should; at 4 ms it is {ratio:.1f} times the 2 ms move rather than 3 times. Moves of a few
millimetres rarely change an outcome: at 4 ms the pocketed balls differ from those at 1 ms in
{count(simple, 0.004, "pocketed")} of {n_simple} simple shots and the verdict in
{count(simple, 0.004, "verdict") or "none"}."""
    if far:
        text += " The %s with several contacts in quick succession (%s):" % (
            "exception is the shot" if len(far) == 1 else "exceptions are the shots", "; ".join(far))
        text += """ a contact found a step later happens at another angle, and the balls end up
far apart; the aim control shows how sensitive such a shot is to the aim as well."""
    eight = [results for scenario, results in simple if "28 degrees" in scenario["name"]]
    if eight and all(eight[0][step]["eight_pocket"] == 0 and eight[0][step]["message"] == 0x1008
                     for step in STEPS):
        text += """ Independent of the step, the eight ball sent straight at the centre of its
target pocket at 28 degrees to the rail loses the game: it crosses the cushion line before it comes
within the capture radius of the pocket, drops without a pocket number, and the referee judges it
potted into the wrong pocket."""
    b = {key: count(breaks, key, "pocketed") for _, key in RUNS}
    v = {key: count(breaks, key, "verdict") for _, key in RUNS}
    text += f"""

**Breaks.** A break is chaotic. The cue ball meets the rack at up to 7.5 m/s, so it overlaps the
apex ball by up to 7.5 mm at 1 ms and 30 mm (a ball radius) at 4 ms before the contact is found;
the line of centres at that moment sets the direction the balls part in, and every later contact
in the tight rack multiplies the difference. Against the 1 ms run the pocketed balls differ in
{b[0.002]} of {n_breaks} breaks at 2 ms and in {b[0.004]} at 4 ms, and the verdict (who shoots
next, fouls, groups) in {v[0.002]} and {v[0.004]}. Halving the step to 0.5 ms changes the pocketed
balls as often ({b[CONTROL_STEP]} of {n_breaks}), so no practical step length makes a break
converge. The outcome is almost as fragile against the player's hand: turning the aim by
{AIM_NUDGE} degrees at 1 ms, a twentieth of the smallest turn the keys make (Shift and an arrow
turn it by 5 degrees a second, 0.02 degrees in a 4 ms step), changes the pocketed balls in
{b["nudge"]} of {n_breaks} breaks and the verdict in {v["nudge"]}.

**What follows.** For the player the step length does not matter: single shots end within a few
millimetres of each other, and a break is no more predictable at 1 ms than at 4 ms. It does matter
for reproducibility. The game keeps each step under 5 ms by taking as many as a frame needs, so the
step follows the frame rate (4.2 ms at 60 frames per second, 1 ms at 1000), and the same break from
the same rack ends differently on a faster machine. Replays, tests and tools that compare positions
after a shot must fix the step length, as cuesim-sim does; a physics that computed the time of each
contact within the step would make the outcome nearly independent of it."""
    return text


def reflow(text):
    """Fills prose paragraphs and list items to 100 columns; tables and code stay as they are."""
    paragraphs = []
    for paragraph in text.split("\n\n"):
        if paragraph.startswith(("|", "    ", "#")) or not paragraph:
            paragraphs.append(paragraph)
            continue
        indent = "  " if paragraph.startswith("- ") else ""
        paragraphs.append(textwrap.fill(" ".join(paragraph.split()), 100, subsequent_indent=indent))
    return "\n\n".join(paragraphs)


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: step_study.py CUESIM_SIM OUTPUT.md")
    sim, out = argv[1], argv[2]
    simple = study(sim, make_simple_shots())
    breaks = study(sim, make_breaks())
    parts = [
        "# Physics step length and shot outcomes",
        "",
        "How far the result of a shot moves when the physics runs in steps of 2 or 4 ms instead "
        "of 1 ms. Generated by `tools/step_study.py` with the headless simulator; to regenerate, "
        "build and run from the repository root:",
        "",
        "    python3 tools/step_study.py build/cuesim-sim docs/step-length.md",
        "",
        "## Method",
        "",
        f"- {len(simple)} simple shots on a cleared table (one to four object balls: pots into corner "
        "and middle pockets, cuts, a head-on hit, a soft roll, cushion shots, the last shot of a "
        f"game and a hard shot into a cluster) and {len(breaks)} breaks from racks seeded 1 to "
        f"{len(breaks)}, at angles from -0.8 to 0.8 degrees and powers from 6 to 7.5 m/s.",
        "- Each shot runs in a fresh simulator with `step 0.001`, `step 0.002` and `step 0.004` "
        "until every ball has stopped and the referee has judged it. Two controls run beside them: "
        f"`step {CONTROL_STEP}`, and 1 ms with the aim turned by {AIM_NUDGE} degrees.",
        "- Each run is compared with the 1 ms run of the same shot. *Move*: the distance between "
        "the final positions of a ball that is on the table in both runs; per shot its mean and "
        "its maximum over those balls, then the median over the shots. *Pocketed balls differ*: "
        "the shot drops other balls. *Verdict*: the referee's message, the phase and the player "
        "that follow, the groups and the foul counts. *Shot time*: simulated seconds until every "
        "ball stopped.",
        "",
        "## Results",
        "",
        f"### Simple shots ({len(simple)})",
        "",
        SUMMARY_HEADER,
        *summary_rows(simple),
        "",
        f"### Breaks ({len(breaks)})",
        "",
        SUMMARY_HEADER,
        *summary_rows(breaks),
        "",
        "### Shot by shot",
        "",
        "Each cell: how far the ball that moved most lies from where it lay at 1 ms; the balls "
        "the shot pocketed (0 is the cue ball); the message the referee raised; the phase and "
        "the player to shoot next.",
        "",
        DETAIL_HEADER,
        *detail_rows(simple),
        *detail_rows(breaks),
        "",
        "## Interpretation",
        "",
        interpretation(simple, breaks),
        "",
    ]
    with open(out, "w") as file:
        file.write("\n".join(reflow(part) for part in parts))
    print("step_study: wrote %s" % os.path.normpath(out))


if __name__ == "__main__":
    main(sys.argv)
