#!/usr/bin/python3
"""A shot search in a few lines: after the break of a rack seeded with 7, try every aim angle at six
speeds with batch(), keep the legal pots (an object ball drops, no foul, the shooter keeps the
turn) and play the one that forgives the largest aiming error.

Usage: /usr/bin/python3 examples/shot_search.py [PICTURE]    (default: docs/python/shot_search.png)
From the build tree: PYTHONPATH=build/python /usr/bin/python3 examples/shot_search.py
"""

import sys

import matplotlib

matplotlib.use("Agg")

import numpy as np  # noqa: E402

import cuesim  # noqa: E402

table = cuesim.Table(seed=7)
table.shot(table.aim_angle, 7.5)
angles = np.arange(-180.0, 180.0, 0.25)
speeds = np.arange(1.0, 7.0)
grid = table.batch(angles, speeds, processes=2)
# Bit 0 of pocketed is the cue ball; any other bit is an object ball.
legal = ((grid.pocketed & ~1) != 0) & ~grid.foul & (grid.next_player == table.player) \
    & (grid.phase == cuesim.PHASES.index("aiming"))
# margin: how many quarter degrees the aim may be off either way with the pot still legal. The
# angles go once round the circle, so rolling the rows past the ends is right.
margin = np.zeros(legal.shape, dtype=int)
holds = legal.copy()
for off in range(1, 80):
    holds &= np.roll(legal, off, axis=0) & np.roll(legal, -off, axis=0)
    margin += holds
row, column = np.unravel_index(np.argmax(np.where(legal, margin, -1)), legal.shape)
player = table.player
result = table.shot(angles[row], speeds[column], trajectory=True)
dropped = " and ".join(f"the {ball} into pocket {pocket}" for ball, pocket in result.dropped)
print(f"{legal.sum()} legal pots of {legal.size} shots; playing {angles[row]:.2f} degrees at "
      f"{speeds[column]:.0f} m/s: {dropped}, aim may be off by {margin[row, column] / 4:.2f} degrees")
ax = table.plot(trajectory=result, title=f"After the break, player {player} pots {dropped} at "
                f"{speeds[column]:.0f} m/s; the aim may be {margin[row, column] / 4:.2f} degrees off")
ax.figure.savefig(sys.argv[1] if len(sys.argv) > 1 else "docs/python/shot_search.png", dpi=150)
