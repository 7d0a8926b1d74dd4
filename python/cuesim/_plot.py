"""Top view of a table with matplotlib: cloth, cushions, pockets, balls and a shot's paths."""

import numpy as np

from . import _core

_RAIL = 0.11          # metres of wooden rail drawn around the cushions
_CLOTH = "#006020"    # the game's cloth green
_CUSHION = "#003010"
_WOOD = "#5b3a1e"
_PATH_WIDTH = 1.2     # points


def _ball_color(number):
    return "#%06x" % _core.BALL_COLORS[number]


def plot_table(table, ax, trajectory, numbers):
    import matplotlib.pyplot as plt
    from matplotlib.patches import Circle, Rectangle

    if ax is None:
        _, ax = plt.subplots(figsize=(8.0, 4.5))
    half_length = _core.TABLE_HALF_LENGTH
    half_width = _core.TABLE_HALF_WIDTH
    edge = _core.POCKET_OFFSET
    ax.add_patch(Rectangle((-half_length - edge - _RAIL, -half_width - edge - _RAIL),
                           2 * (half_length + edge + _RAIL), 2 * (half_width + edge + _RAIL),
                           facecolor=_WOOD, edgecolor="none", zorder=0))
    ax.add_patch(Rectangle((-half_length - edge, -half_width - edge), 2 * (half_length + edge),
                           2 * (half_width + edge), facecolor=_CUSHION, edgecolor="none", zorder=0))
    ax.add_patch(Rectangle((-half_length, -half_width), 2 * half_length, 2 * half_width, facecolor=_CLOTH,
                           edgecolor="none", zorder=0))
    for x0, y0, x1, y1 in _core.cushion_segments():
        ax.plot([x0, x1], [y0, y1], color="#00a040", linewidth=1.0, zorder=1)
    # The head line bounds the cue ball in hand; the centre line is the one it must cross.
    ax.plot([_core.HEAD_LINE_X] * 2, [-half_width, half_width], color="white", alpha=0.25, linewidth=0.8,
            linestyle="--", zorder=1)
    for x, y, radius in _core.POCKETS:
        ax.add_patch(Circle((x, y), radius, facecolor="black", edgecolor="none", zorder=1))

    if trajectory is not None:
        paths = np.where(trajectory.on_table[:, :, None], trajectory.positions, np.nan)
        for ball in range(16):
            path = paths[:, ball, :]
            visible = path[~np.isnan(path[:, 0])]
            if len(visible) < 2 or np.all(visible == visible[0]):
                continue
            ax.plot(path[:, 0], path[:, 1], color=_ball_color(ball), linewidth=_PATH_WIDTH, alpha=0.85,
                    linestyle=":" if ball > 8 else "-", zorder=2)
            ax.add_patch(Circle(tuple(visible[0]), _core.BALL_RADIUS, facecolor="none",
                                edgecolor=_ball_color(ball), linewidth=0.6, alpha=0.6, zorder=2))

    positions = table.positions
    on_table = table.on_table
    for ball in range(16):
        if not on_table[ball]:
            continue
        color = _ball_color(ball)
        center = tuple(positions[ball])
        if ball > 8:
            # A stripe seen from above: white with a band of its colour through the middle.
            ax.add_patch(Circle(center, _core.BALL_RADIUS, facecolor="white", edgecolor="black",
                                linewidth=0.5, zorder=3))
            ax.add_patch(Circle(center, 0.62 * _core.BALL_RADIUS, facecolor=color, edgecolor="none",
                                zorder=3))
        else:
            ax.add_patch(Circle(center, _core.BALL_RADIUS, facecolor=color, edgecolor="black", linewidth=0.5,
                                zorder=3))
        if numbers and ball > 0:
            ax.text(center[0], center[1], str(ball), fontsize=5.5, ha="center", va="center",
                    color="white" if ball in (2, 7, 8) else "black", zorder=4)

    ax.set_xlim(-half_length - edge - _RAIL, half_length + edge + _RAIL)
    ax.set_ylim(-half_width - edge - _RAIL, half_width + edge + _RAIL)
    ax.set_aspect("equal")
    ax.set_axis_off()
    return ax
