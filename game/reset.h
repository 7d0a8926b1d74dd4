// The whole core back to its state before the first new game, module by module: every global a
// simulation step reaches. The game's start-up, the tests and the simulator all begin here and state
// only where they differ.
#pragma once

void resetCore();
