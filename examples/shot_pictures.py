#!/usr/bin/python3
"""Pictures of shots from the cuesim Python module: the opening break with the paths of every ball,
and a grid search over angle and speed for a shot that pots the 3 and keeps the turn.

Usage: /usr/bin/python3 examples/shot_pictures.py [OUTPUT_DIR]       (default: docs/python)
With the module built but not installed, put the build's package first:
PYTHONPATH=build/python /usr/bin/python3 examples/shot_pictures.py
"""

import os
import sys

import matplotlib

matplotlib.use("Agg")

import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import cuesim  # noqa: E402


def draw_break(path: str) -> cuesim.ShotResult:
    table = cuesim.Table(seed=7)
    result = table.shot(angle=table.aim_angle, speed=7.5, trajectory=True)
    figure, ax = plt.subplots(figsize=(8.0, 4.4))
    table.plot(ax, result)
    dropped = ", ".join(f"{ball} in pocket {pocket}" if pocket else f"{ball} off the table"
                        for ball, pocket in result.dropped) or "nothing"
    ax.set_title(f"Break at 7.5 m/s, seed 7: {result.steps} steps, {result.time:.1f} s; dropped {dropped}; "
                 f"next: player {result.next_player}", fontsize=9)
    figure.savefig(path, dpi=110, bbox_inches="tight")
    plt.close(figure)
    return result


def draw_grid_search(path: str) -> cuesim.GridResult:
    # A cue ball in the head area, the 3 nearly straight in front of corner pocket 3, a stripe and the
    # eight elsewhere. The search covers 20 degrees either side of the line from the cue ball to the 3.
    table = cuesim.Table(balls={0: (0.9, -0.2), 3: (-0.5, 0.4), 11: (-0.2, -0.3), 8: (-1.0, -0.1)})
    # The aim angle points from the cue ball back to the stick.
    (cue_x, cue_y), (ball_x, ball_y) = table.positions[0], table.positions[3]
    direct = np.degrees(np.arctan2(cue_y - ball_y, cue_x - ball_x))
    angles = np.linspace(direct - 20.0, direct + 20.0, 401)
    speeds = np.linspace(0.5, 7.5, 15)
    grid = table.batch(angles, speeds, processes=2)
    # 2: the 3 dropped and the turn stays; 1: a foul; 0: anything else.
    outcome = np.where(grid.foul, 1, 0)
    outcome = np.where(grid.dropped(3) & ~grid.foul & (grid.next_player == 0), 2, outcome)
    good = np.argwhere(outcome == 2)
    # Of the shots that work, the one over soonest: the balls stop after the fewest steps.
    row, column = good[np.argmin(grid.steps[good[:, 0], good[:, 1]])]
    best_angle, best_speed = angles[row], speeds[column]

    figure, (left, right) = plt.subplots(1, 2, figsize=(12.0, 4.2), gridspec_kw={"width_ratios": [1.0, 1.6]})
    colors = matplotlib.colors.ListedColormap(["#d9d9d9", "#e06040", "#2a9d4a"])
    left.pcolormesh(speeds, angles, outcome, cmap=colors, vmin=0, vmax=2, shading="nearest")
    left.plot([best_speed], [best_angle], marker="o", markerfacecolor="none", markeredgecolor="black")
    left.set_xlabel("speed (m/s)")
    left.set_ylabel("aim angle (degrees)")
    left.set_title(f"{angles.size * speeds.size} shots: green pots the 3 and keeps the turn, red is a foul",
                   fontsize=9)
    left.axhline(direct, color="black", linewidth=0.5, linestyle=":")
    shot = table.copy()
    result = shot.shot(best_angle, best_speed, trajectory=True)
    table.plot(right, result)
    right.set_title(f"angle {best_angle:.2f} degrees at {best_speed:.1f} m/s: dropped "
                    f"{', '.join(str(ball) for ball, _ in result.dropped)}, first ball touched "
                    f"{result.first_contact}", fontsize=9)
    figure.savefig(path, dpi=110, bbox_inches="tight")
    plt.close(figure)
    return grid


def main() -> None:
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join("docs", "python")
    os.makedirs(output, exist_ok=True)
    result = draw_break(os.path.join(output, "break.png"))
    print(f"break: {result.steps} steps, dropped {result.dropped}, {result.message_text or 'no foul'}")
    grid = draw_grid_search(os.path.join(output, "grid_search.png"))
    print(f"grid: {grid.steps.size} shots, {int(grid.steps.sum())} steps")
    print(f"pictures in {output}")


if __name__ == "__main__":
    main()
