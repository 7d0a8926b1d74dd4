# The picture of a table: one disc per ball in play in its colour, one path per ball that moved.
import matplotlib

matplotlib.use("Agg")

import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.colors import to_hex  # noqa: E402
from matplotlib.patches import Circle  # noqa: E402

import cuesim  # noqa: E402


def test_plot_draws_balls_in_play_and_the_paths_of_those_that_moved(tmp_path):
    table = cuesim.Table(balls={0: (0.0, -0.4), 3: (0.0, 0.2), 8: (-1.0, 0.3), 12: (0.8, 0.3)})
    result = table.shot(angle=-90.0, speed=1.5, trajectory=True)
    figure, ax = plt.subplots()
    assert table.plot(ax, result) is ax
    discs = [p for p in ax.patches if isinstance(p, Circle) and p.get_radius() == cuesim.BALL_RADIUS
             and p.get_facecolor()[3] > 0]
    # The cue ball, the eight and stripe 12 are in play (a stripe is a white disc and a band); ball 3
    # dropped.
    assert len(discs) == 3
    faces = {to_hex(p.get_facecolor()) for p in discs}
    assert faces == {"#ffffff", "#404040"}
    labels = sorted(t.get_text() for t in ax.texts if t.get_text().isdigit())
    assert labels == ["12", "8"]
    # Paths of the cue ball and ball 3, each in its ball's colour.
    path_colors = sorted(to_hex(line.get_color()) for line in ax.lines if len(line.get_xdata()) > 2)
    assert path_colors == ["#ff0000", "#ffffff"]
    figure.savefig(tmp_path / "table.png")
    assert (tmp_path / "table.png").stat().st_size > 1000
    plt.close(figure)


def _pixel(figure, x, y):
    """The RGB colour the figure shows at table coordinates (x, y)."""
    figure.canvas.draw()
    image = np.asarray(figure.canvas.buffer_rgba())
    column, row = figure.axes[0].transData.transform((x, y))
    return tuple(image[image.shape[0] - 1 - int(row), int(column), :3])


def test_plot_for_a_paper_fills_its_figure_with_a_title_and_a_scale():
    # Solid 4 and stripe 12 share their colour; only the stripe is white near its top and bottom.
    table = cuesim.Table(balls={0: (0.9, 0.0), 4: (-0.5, 0.2), 12: (-0.5, -0.2)}, rules={"free_play": True})
    result = table.copy().shot(180.0, 1.0, trajectory=True)
    ax = table.plot(trajectory=result, title="Two purple balls")
    figure = ax.figure
    assert ax.get_title() == "Two purple balls"
    left, bottom, width, _ = ax.get_position().bounds
    assert (left, bottom, width) == (0.0, 0.0, 1.0)
    assert "0.5 m" in [t.get_text() for t in ax.texts]
    numbers = [t for t in ax.texts if t.get_text().isdigit()]
    assert min(t.get_fontsize() for t in numbers) >= 4.5
    near_top = 0.85 * cuesim.BALL_RADIUS
    purple = _pixel(figure, -0.5, 0.2 + near_top)
    assert _pixel(figure, -0.5, -0.2 + near_top) == (255, 255, 255) and purple != (255, 255, 255)
    moved = [line for line in ax.lines if len(line.get_xdata()) > 2]
    assert moved and all(line.get_path_effects() for line in moved)
    plt.close(figure)
