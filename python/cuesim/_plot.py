"""Top view of a table with matplotlib: cloth, cushions, pockets, balls, a shot's paths and a scale,
drawn to fill the axes so the picture can go into a paper as it is."""

import numpy as np

from . import _core

_RAIL = 0.11          # metres of wooden rail drawn around the cushions
_CLOTH = "#006020"    # the game's cloth green
_CUSHION = "#003010"
_WOOD = "#5b3a1e"
_PATH_WIDTH = 1.4     # points
_SCALE_LENGTH = 0.5   # metres
_FIGURE_WIDTH = 8.0   # inches, for a figure plot() makes itself
_TITLE_HEIGHT = 0.35  # inches above the table for a title
# A ball's number stands in a white disc as on the real balls, which keeps it legible on every
# colour; a stripe shows white above and below its coloured band, a solid its colour all round.
_NUMBER_DISC = 0.62   # of the ball's radius
_BAND = 0.6           # half-height of a stripe's band, of the radius
# Font size as a share of the ball's diameter on the page; two digits must fit the same disc.
_NUMBER_SIZE = (0.52, 0.42)
_SMALLEST_FONT = 4.0  # points


def _ball_color(number):
    return "#%06x" % _core.BALL_COLORS[number]


def _extent():
    """Half the length and half the width of the whole table drawn, rails included, in metres."""
    edge = _core.POCKET_OFFSET + _RAIL
    return _core.TABLE_HALF_LENGTH + edge, _core.TABLE_HALF_WIDTH + edge


def _points_per_metre(ax):
    # The axes keep the table's aspect, so the narrower of the two scales is the one used.
    figure = ax.figure
    box = ax.get_position()
    half_x, half_y = _extent()
    width, height = figure.get_size_inches()
    return 72.0 * min(box.width * width / (2 * half_x), box.height * height / (2 * half_y))


def _new_axes(title):
    import matplotlib.pyplot as plt

    half_x, half_y = _extent()
    table_height = _FIGURE_WIDTH * half_y / half_x
    top = _TITLE_HEIGHT if title else 0.0
    figure = plt.figure(figsize=(_FIGURE_WIDTH, table_height + top))
    return figure.add_axes((0.0, 0.0, 1.0, table_height / (table_height + top)))


def _draw_table(ax):
    from matplotlib.patches import Circle, Rectangle

    half_length = _core.TABLE_HALF_LENGTH
    half_width = _core.TABLE_HALF_WIDTH
    edge = _core.POCKET_OFFSET
    half_x, half_y = _extent()
    ax.add_patch(Rectangle((-half_x, -half_y), 2 * half_x, 2 * half_y, facecolor=_WOOD, edgecolor="none",
                           zorder=0))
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


def _draw_paths(ax, trajectory):
    import matplotlib.patheffects as effects
    from matplotlib.patches import Circle

    # A dark edge under each path keeps the light colours apart from the cloth and the dark ones
    # (the eight, the maroon balls) visible on it.
    edge = [effects.Stroke(linewidth=_PATH_WIDTH + 1.6, foreground="black", alpha=0.7), effects.Normal()]
    paths = np.where(trajectory.on_table[:, :, None], trajectory.positions, np.nan)
    for ball in range(16):
        path = paths[:, ball, :]
        visible = path[~np.isnan(path[:, 0])]
        if len(visible) < 2 or np.all(visible == visible[0]):
            continue
        ax.plot(path[:, 0], path[:, 1], color=_ball_color(ball), linewidth=_PATH_WIDTH,
                linestyle=(0, (4, 2)) if ball > 8 else "-", path_effects=edge, zorder=2)
        ax.add_patch(Circle(tuple(visible[0]), _core.BALL_RADIUS, facecolor="none",
                            edgecolor=_ball_color(ball), linewidth=0.8, alpha=0.8, zorder=2))


def _draw_ball(ax, ball, center, font_size):
    from matplotlib.patches import Circle, Rectangle

    radius = _core.BALL_RADIUS
    color = _ball_color(ball)
    if ball > 8:
        ax.add_patch(Circle(center, radius, facecolor="white", edgecolor="none", zorder=3))
        band = Rectangle((center[0] - radius, center[1] - _BAND * radius), 2 * radius, 2 * _BAND * radius,
                         facecolor=color, edgecolor="none", zorder=3)
        ax.add_patch(band)
        band.set_clip_path(Circle(center, radius, transform=ax.transData))
    else:
        ax.add_patch(Circle(center, radius, facecolor=color, edgecolor="none", zorder=3))
    ax.add_patch(Circle(center, radius, facecolor="none", edgecolor="black", linewidth=0.6, zorder=3))
    if font_size and ball > 0:
        ax.add_patch(Circle(center, _NUMBER_DISC * radius, facecolor="white", edgecolor="none", zorder=4))
        ax.text(center[0], center[1], str(ball), fontsize=font_size[ball > 9], ha="center",
                va="center_baseline", color="black", zorder=5)


def _draw_scale(ax, font_size):
    # The bar lies on the near rail between the head-end corner pocket and the middle pocket.
    half_x, half_y = _extent()
    y = -half_y + 0.5 * _RAIL
    x0 = -_core.TABLE_HALF_LENGTH / 2 - _SCALE_LENGTH / 2
    ends = dict(color="white", linewidth=1.2, solid_capstyle="butt", zorder=6)
    ax.plot([x0, x0 + _SCALE_LENGTH], [y, y], **ends)
    for x in (x0, x0 + _SCALE_LENGTH):
        ax.plot([x, x], [y - 0.018, y + 0.018], **ends)
    ax.text(x0 + _SCALE_LENGTH + 0.03, y, f"{_SCALE_LENGTH:g} m", color="white", fontsize=font_size,
            ha="left", va="center", zorder=6)


def plot_table(table, ax, trajectory, numbers, title=None, scale=True):
    if ax is None:
        ax = _new_axes(title)
    half_x, half_y = _extent()
    ax.set_xlim(-half_x, half_x)
    ax.set_ylim(-half_y, half_y)
    ax.set_aspect("equal")
    ax.margins(0)
    ax.set_axis_off()
    _draw_table(ax)
    if trajectory is not None:
        _draw_paths(ax, trajectory)
    ball_points = 2 * _core.BALL_RADIUS * _points_per_metre(ax)
    font_size = tuple(max(_SMALLEST_FONT, share * ball_points) for share in _NUMBER_SIZE)
    positions = table.positions
    on_table = table.on_table
    for ball in range(16):
        if on_table[ball]:
            _draw_ball(ax, ball, tuple(positions[ball]), font_size if numbers else None)
    if scale:
        _draw_scale(ax, max(7.0, font_size[0]))
    if title:
        ax.set_title(title, fontsize=10)
    return ax
