// Shared set-ups for the tests: every test starts from a cleared game through resetGame, because all
// state is global.
#pragma once

void resetGame();
void clearTable();
void placeBall(int number, double x, double y, double vx = 0.0, double vy = 0.0);
