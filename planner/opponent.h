// The computer in one or both seats of the game a shell plays: which seats it holds and how well it
// plays, the search for its next shot on a worker thread while the frames go on, and the visible play
// of the shot once it is found. It stands beside the game value, not in it: it holds a running search.
#pragma once

#include <atomic>
#include <memory>

#include "game/game.h"
#include "planner/computer.h"
#include "planner/planner.h"
#include "planner/worker_pool.h"

constexpr int AllSeats = (1 << PlayerCount) - 1; // the computer plays itself, as a demonstration
constexpr double DemonstrationPause = 5.0;       // seconds a decided demonstration game stays, its message seen

// One search, shared by the shell and the pool's lead thread that runs it: a search thrown away (a
// new game, a rule change, quitting) is stopped through the pool and not waited for, so the frame
// that throws it away never waits; the pool's threads take up the next search within milliseconds.
struct OpponentSearch
{
    Game position;                 // the copy the worker searches from
    PlannedShot found;             // as its hand plays it; written by the worker before done
    std::atomic<int> done = 0;     // 1 once found may be read, or the stopped search has ended
};

struct Opponent
{
    int seats = 0;                          // bit p: the computer plays player p
    int level = DefaultGameLevel;           // 1..PlannerLevelCount
    unsigned seed = 0;                      // its search and its hand's errors draw from this and the shot count
    int threads = 1;                        // worker threads a search uses
    int shotsPlanned = 0;                   // searches finished for this game and seat, for the seed
    std::shared_ptr<OpponentSearch> search; // the running search, or null
    std::unique_ptr<WorkerPool> pool;       // made with the first search, kept for every later one
    PlannedShot plan;                       // the shot being played: valid from the search until its shot
    Game planned;                           // the game as the plan was made for it
    int hurried = 0;                        // 1 once the hurry key sped this turn's visible play
    int callRolling = 0;                    // 1 from its shot until the shot is judged: its call stays shown
    int calledBall = 0, calledPocket = 0;   // the call of its last shot, as the plan named them
    double decidedAt = -1.0;                // clockNow when its game against itself was decided, -1 = not
};

int isComputerTurn(const Opponent& opponent, const Game& game);
int searchThreadsBesideDrawing();
void updateOpponent(Opponent& opponent, Game& game);
int driveOpponent(Opponent& opponent, Game& game, double stepLength); // a ComputerAction
void hurryOpponent(Opponent& opponent, const Game& game);
ComputerTurnView viewComputerTurn(const Opponent& opponent, const Game& game);
void rackDemonstration(Opponent& opponent, Game& game);
