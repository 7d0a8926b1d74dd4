#!/usr/bin/python3
"""A heat map of a grid of shots: for every aim angle and speed from one position, which ball the shot
pots (in that ball's colour), whether it scratches or fouls, and where nothing drops.

Usage: /usr/bin/python3 examples/grid_heatmap.py [PICTURE]   (default: docs/python/grid_heatmap.png)
From the build tree: PYTHONPATH=build/python /usr/bin/python3 examples/grid_heatmap.py
"""

import sys

import matplotlib

matplotlib.use("Agg")

import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import numpy.typing as npt  # noqa: E402
from matplotlib.colors import ListedColormap  # noqa: E402
from matplotlib.patches import Patch  # noqa: E402

import cuesim  # noqa: E402

# Balls of five different colours around a cue ball in the head area; the eight stays on the table
# unless a shot drops it, which loses the game.
POSITION = {0: (0.75, -0.1), 1: (-0.35, 0.4), 3: (-0.75, -0.35), 12: (0.1, 0.5), 14: (-1.05, 0.2),
            8: (-0.2, -0.45)}
OBJECT_BALLS = (1, 3, 12, 14)
BALL_COLOURS = {1: "#f2d21b", 3: "#d62828", 12: "#a020a0", 14: "#2fb344"}


def classify(grid: cuesim.GridResult) -> npt.NDArray[np.int_]:
    """0 nothing drops, 1 the cue ball or the eight drops, 2 another foul, 3 two or more object
    balls drop, and 4 + i where object ball OBJECT_BALLS[i] alone drops without a foul."""
    dropped = np.stack([grid.dropped(ball) for ball in OBJECT_BALLS])
    outcome = np.zeros(grid.steps.shape, dtype=int)
    outcome[grid.foul] = 2
    for index in range(len(OBJECT_BALLS)):
        outcome[dropped[index] & (dropped.sum(axis=0) == 1) & ~grid.foul] = 4 + index
    outcome[(dropped.sum(axis=0) > 1) & ~grid.foul] = 3
    outcome[grid.dropped(0) | grid.dropped(8)] = 1
    return outcome


def main() -> None:
    output = sys.argv[1] if len(sys.argv) > 1 else "docs/python/grid_heatmap.png"
    table = cuesim.Table(balls=POSITION, rules={"free_play": True})
    # The aim angle points from the cue ball to the stick, so the cue ball heads straight at a ball
    # when the aim points the opposite way; the window holds the straight shots at every ball.
    cue = np.array(POSITION[0])
    straight = {ball: np.degrees(np.arctan2(*(cue - POSITION[ball])[::-1])) for ball in POSITION if ball}
    angles = np.arange(-60.0, 30.0, 0.15)
    speeds = np.arange(0.5, 7.51, 0.25)
    grid = table.batch(angles, speeds, processes=2)
    outcome = classify(grid)

    figure, (left, right) = plt.subplots(1, 2, figsize=(14.0, 5.0), gridspec_kw={"width_ratios": [1.3, 1.0]})
    table.plot(left, title="The position: cue ball at the right, free play")
    names = ["nothing drops", "cue ball or eight drops", "other foul", "two or more drop"]
    colours = ["#ececec", "#202020", "#8c8c8c", "#4a7bd0"] + [BALL_COLOURS[ball] for ball in OBJECT_BALLS]
    names += [f"the {ball} alone drops" for ball in OBJECT_BALLS]
    right.pcolormesh(angles, speeds, outcome.T, cmap=ListedColormap(colours), vmin=-0.5,
                     vmax=len(colours) - 0.5, shading="nearest", rasterized=True)
    right.set_xlabel("aim angle (degrees from +x, cue ball to stick)")
    right.set_ylabel("speed (m/s)")
    right.set_title(f"{outcome.size} shots from the position; above, the straight line to each ball",
                    fontsize=10)
    top = right.secondary_xaxis("top")
    top.set_xticks([straight[ball] for ball in straight], labels=[str(ball) for ball in straight])
    top.tick_params(length=6, labelsize=8)
    shown = [index for index in range(len(colours)) if np.any(outcome == index)]
    right.legend(handles=[Patch(facecolor=colours[index], edgecolor="black", linewidth=0.4,
                                label=names[index])
                          for index in shown], loc="upper left", bbox_to_anchor=(1.01, 1.0), fontsize=8,
                 frameon=False)
    figure.tight_layout()
    figure.savefig(output, dpi=150)
    counts = {names[index]: int(np.sum(outcome == index)) for index in shown}
    print(f"{outcome.size} shots in {output}: {counts}")


if __name__ == "__main__":
    main()
