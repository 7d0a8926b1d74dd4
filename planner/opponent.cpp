#include "planner/opponent.h"

#include <cstring>

#include "game/input.h"
#include "planner/computer.h"

namespace
{

// The pool's threads run at this lower priority (Linux's per-thread nice), so the drawing threads
// win the cores while it thinks: the frame rate stays within a fifth of its rate while a person
// aims, and a search, tens of milliseconds long, takes hardly longer.
constexpr int SearchNiceness = 10;

// The turn the plan was made for is still the one on the table: the same standing of the match but
// for the phase (setting the cue ball in hand down moves it from placing to aiming), and the object
// balls where they were. A new game, a rule change or a finished shot changes one of them.
int isSameTurn(const Game& planned, const Game& game)
{
    Match a = planned.match;
    Match b = game.match;
    a.gamePhase = b.gamePhase;
    if (std::memcmp(&a, &b, sizeof a) != 0)
    {
        return 0;
    }
    for (int i = 1; i < BallCount; i++)
    {
        const Ball& before = planned.world.balls[i];
        const Ball& now = game.world.balls[i];
        if (before.onTable != now.onTable || before.x != now.x || before.y != now.y)
        {
            return 0;
        }
    }
    return 1;
}

// Each shot of a game draws its search's samples and its hand's errors from its own seed, so a seed
// replays the same game.
constexpr unsigned SeedPerShot = 7919u;

// The pool's threads are made with the first search and serve all the later ones.
void startSearch(Opponent& opponent, const Game& game)
{
    if (!opponent.pool)
    {
        opponent.pool = std::make_unique<WorkerPool>();
        startWorkerPool(*opponent.pool, opponent.threads, SearchNiceness);
    }
    std::shared_ptr<OpponentSearch> search = std::make_shared<OpponentSearch>();
    search->position = game;
    unsigned seed = opponent.seed + SeedPerShot * (unsigned)opponent.shotsPlanned;
    PlanSettings settings = levelSettings(opponent.level, seed);
    WorkerPool* pool = opponent.pool.get();
    startLeadJob(*pool, [search, settings, pool] {
        search->found = planShot(search->position, settings, pool);
        addPlanNoise(search->found, settings.noise, settings.seed);
        search->done.store(1, std::memory_order_release);
    });
    opponent.search = search;
}

// A search still running is stopped at its next simulated shot and let go.
void dropSearch(Opponent& opponent)
{
    if (opponent.search && !opponent.search->done.load(std::memory_order_acquire))
    {
        requestStop(*opponent.pool);
    }
    opponent.search.reset();
}

} // namespace

// Aiming or placing, in a seat the computer holds.
int isComputerTurn(const Opponent& opponent, const Game& game)
{
    int phase = game.match.gamePhase;
    return (phase == PhaseAiming || phase == PhasePlacing) && (opponent.seats >> game.match.currentPlayer & 1);
}

// One core stays with the drawing, so the frames keep their rate while the computer thinks.
int searchThreadsBesideDrawing()
{
    int threads = defaultPlannerThreads() - 1;
    return threads > 0 ? threads : 1;
}

// Once a frame: a search starts when the computer's turn begins, its shot is taken up once found,
// and a search or plan for a turn that is no longer on the table is thrown away. A key still held
// into the computer's turn stops acting on it.
void updateOpponent(Opponent& opponent, Game& game)
{
    if (game.match.gamePhase != PhaseRolling)
    {
        opponent.callRolling = 0;
    }
    if (!isComputerTurn(opponent, game))
    {
        opponent.hurried = 0;
        opponent.plan = PlannedShot{};
        dropSearch(opponent);
        return;
    }
    releasePlayKeys(game.keys);
    if (opponent.plan.valid && isSameTurn(opponent.planned, game))
    {
        return;
    }
    opponent.plan = PlannedShot{};
    if (opponent.search && !isSameTurn(opponent.search->position, game))
    {
        dropSearch(opponent);
    }
    if (!opponent.search)
    {
        startSearch(opponent, game);
        return;
    }
    if (opponent.search->done.load(std::memory_order_acquire))
    {
        opponent.plan = opponent.search->found;
        opponent.planned = opponent.search->position;
        opponent.shotsPlanned++;
        opponent.search.reset();
    }
}

// Once a simulation step, before it: the plan's next visible move. The turn was checked at the
// frame's start, and only keys between frames change it; the plan is spent by its shot, so a turn
// that stays with the computer searches afresh. The spent plan keeps its numbers for the report.
int driveOpponent(Opponent& opponent, Game& game, double stepLength)
{
    if (!opponent.plan.valid || !isComputerTurn(opponent, game))
    {
        return ComputerIdle;
    }
    double pace = opponent.hurried ? ComputerHurryPace : 1.0;
    int action = driveComputerStep(game, opponent.plan, stepLength * pace);
    if (action == ComputerShot)
    {
        opponent.plan.valid = 0;
        opponent.hurried = 0;
        opponent.callRolling = 1;
        opponent.calledBall = opponent.plan.targetBall;
        opponent.calledPocket = opponent.plan.targetPocket;
    }
    return action;
}

// The hurry key speeds the rest of this turn's visible play; pressed while the computer searches, it
// speeds the play of the shot it finds.
void hurryOpponent(Opponent& opponent, const Game& game)
{
    if (isComputerTurn(opponent, game))
    {
        opponent.hurried = 1;
    }
}

// The computer's turn as the players see it: thinking until a plan for this turn is taken up, then
// its call, which stays while its shot rolls. A person's turn shows nothing of the computer.
ComputerTurnView viewComputerTurn(const Opponent& opponent, const Game& game)
{
    ComputerTurnView view;
    if (isComputerTurn(opponent, game))
    {
        view.shows = opponent.plan.valid ? ComputerShowsCalledShot : ComputerShowsThinking;
        view.targetBall = opponent.plan.valid ? opponent.plan.targetBall : 0;
        view.targetPocket = opponent.plan.valid ? opponent.plan.targetPocket : 0;
        view.hurried = opponent.hurried;
    }
    else if (opponent.callRolling && game.match.gamePhase == PhaseRolling)
    {
        view.shows = ComputerShowsCalledShot;
        view.targetBall = opponent.calledBall;
        view.targetPocket = opponent.calledPocket;
    }
    return view;
}

// With both seats its own the computer plays on by itself: a decided game stays on the table for
// DemonstrationPause seconds, long enough to read who won, then a new rack starts as the new-game key
// starts one. Called once a frame, before updateOpponent.
void rackDemonstration(Opponent& opponent, Game& game)
{
    if (opponent.seats != AllSeats || game.match.gamePhase != PhaseGameOver)
    {
        opponent.decidedAt = -1.0;
        return;
    }
    if (opponent.decidedAt < 0.0)
    {
        opponent.decidedAt = game.clock.clockNow;
    }
    else if (game.clock.clockNow - opponent.decidedAt >= DemonstrationPause)
    {
        opponent.decidedAt = -1.0;
        startNewGame(game);
    }
}
