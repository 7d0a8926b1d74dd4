# The picture of a table: one disc per ball in play in its colour, one path per ball that moved.
import matplotlib

matplotlib.use("Agg")

import matplotlib.pyplot as plt  # noqa: E402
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
    labels = sorted(t.get_text() for t in ax.texts)
    assert labels == ["12", "8"]
    # Paths of the cue ball and ball 3, each in its ball's colour.
    path_colors = sorted(to_hex(line.get_color()) for line in ax.lines if len(line.get_xdata()) > 2)
    assert path_colors == ["#ff0000", "#ffffff"]
    figure.savefig(tmp_path / "table.png")
    assert (tmp_path / "table.png").stat().st_size > 1000
    plt.close(figure)
