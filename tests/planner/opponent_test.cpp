#include "planner/opponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "base/random.h"
#include "game/input.h"
#include "match/referee.h"
#include "match/shot.h"
#include "support/game_support.h"

namespace
{

constexpr double StopBoundMs = 10.0; // a thrown-away search ends this soon, as the median of the tries
constexpr int StopTries = 7;
constexpr int SearchHeadStartMs = 15; // the search runs this long before it is thrown away

// A seeded rack before the break: a turn whose search simulates hundreds of shots.
Game rack(unsigned seed)
{
    Game game;
    game.random = seededRandom(seed);
    startNewGame(game);
    return game;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A new game thrown at a running search, as the N key does: the frame that throws it away does not
// wait, the search ends within a few milliseconds, and the pool then plans the new turn exactly as
// a plan on the caller's thread alone does.
TEST(Opponent, ThrownAwaySearchEndsWithinTenMilliseconds)
{
    double stops[StopTries];
    for (int attempt = 0; attempt < StopTries; attempt++)
    {
        Opponent opponent;
        opponent.seats = 3;
        opponent.threads = 2;
        Game game = rack(40u + attempt);
        updateOpponent(opponent, game);
        std::shared_ptr<OpponentSearch> thrown = opponent.search;
        ASSERT_TRUE(thrown);
        std::this_thread::sleep_for(std::chrono::milliseconds(SearchHeadStartMs));
        ASSERT_EQ(thrown->done.load(), 0) << "the search ended before it could be thrown away";
        Game next = rack(80u + attempt);
        auto start = std::chrono::steady_clock::now();
        updateOpponent(opponent, next);
        double handOver = millisecondsSince(start);
        // Polled with short sleeps: a spinning test thread would take the core from the search.
        while (!thrown->done.load())
        {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        stops[attempt] = millisecondsSince(start);
        EXPECT_LT(handOver, 1.0) << "the frame waited for the search";
        EXPECT_EQ(thrown->found.valid, 0);
        while (!opponent.plan.valid)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            updateOpponent(opponent, next);
        }
        // Its first shot's seed: the plan as meant, then its hand's errors replayed from that seed.
        PlannedShot alone = planShot(next, levelSettings(opponent.level, opponent.seed), nullptr);
        addPlanNoise(alone, plannerLevel(opponent.level).noise, opponent.seed);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(opponent.plan.aimAngle), std::bit_cast<std::uint64_t>(alone.aimAngle));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(opponent.plan.speed), std::bit_cast<std::uint64_t>(alone.speed));
    }
    std::sort(stops, stops + StopTries);
    std::printf("thrown-away search ended after");
    for (double stop : stops)
    {
        std::printf(" %.3f", stop);
    }
    std::printf(" ms\n");
    EXPECT_LT(stops[StopTries / 2], StopBoundMs);
}

} // namespace


namespace
{

// Each set-up is a turn of the computer's in seat 2 with a plan made by hand, so no search runs.
struct HandPlan
{
    Game game;
    PlannedShot plan;
};

// The seeded rack's break, aimed a little off the apex at full power: every ball moves.
HandPlan breakTurn()
{
    HandPlan turn;
    turn.game = clearedGame();
    turn.game.random = seededRandom(20260413);
    startNewGame(turn.game);
    turn.game.match.currentPlayer = 1;
    turn.plan.valid = 1;
    turn.plan.aimAngle = turn.game.shot.aimAngle + 3.0 - 360.0;
    turn.plan.speed = MaxShotPower;
    return turn;
}

// Ball in hand after a foul: the cue ball glides from the head spot to its spot and is set down,
// then the stick turns most of the way round.
HandPlan inHandTurn()
{
    HandPlan turn;
    turn.game = clearedGame();
    placeBall(turn.game.world, 1, -0.8, 0.3);
    placeBall(turn.game.world, 8, -1.0, 0.0);
    placeBall(turn.game.world, 9, -0.3, -0.4);
    turn.game.match.groupBall = 1;
    turn.game.match.currentPlayer = 1;
    respotCueBall(turn.game.world, turn.game.match, turn.game.shot);
    turn.plan.valid = 1;
    turn.plan.hasPlace = 1;
    turn.plan.placeX = 0.9;
    turn.plan.placeY = 0.25;
    turn.plan.aimAngle = -12.25;
    turn.plan.speed = 2.5;
    turn.plan.targetBall = 1;
    turn.plan.targetPocket = 3;
    return turn;
}

Opponent secondSeat(const PlannedShot& plan, int hurried)
{
    Opponent opponent;
    opponent.seats = 2;
    opponent.plan = plan;
    opponent.hurried = hurried;
    return opponent;
}

// Drives the plan as the frames do, step after step until the shot leaves; returns the steps it took.
int driveToShot(Opponent& opponent, Game& game, double stepLength)
{
    for (int step = 1; step < 100000; step++)
    {
        if (driveOpponent(opponent, game, stepLength) == ComputerShot)
        {
            return step;
        }
    }
    return -1;
}

} // namespace

// Hurried, the visible play takes far fewer steps, and the shot it plays is the same to the bit: the
// same aim and power leave, and the shot rolls to the same end.
TEST(Opponent, HurryChangesOnlyTheTiming)
{
    for (HandPlan (*makeTurn)() : {breakTurn, inHandTurn})
    {
        for (double stepLength : {0.001, DefaultStepLength})
        {
            HandPlan calm = makeTurn();
            HandPlan hurried = makeTurn();
            Opponent calmOpponent = secondSeat(calm.plan, 0);
            Opponent hurriedOpponent = secondSeat(hurried.plan, 1);
            int calmSteps = driveToShot(calmOpponent, calm.game, stepLength);
            int hurriedSteps = driveToShot(hurriedOpponent, hurried.game, stepLength);
            ASSERT_GT(calmSteps, 0);
            ASSERT_GT(hurriedSteps, 0);
            EXPECT_LT(hurriedSteps * 3, calmSteps) << "step " << stepLength;
            EXPECT_EQ(calm.game.shot.aimAngle, calm.plan.aimAngle);
            EXPECT_EQ(calm.game.world.balls[0].x, hurried.game.world.balls[0].x);
            EXPECT_TRUE(sameGame(calm.game, hurried.game)) << "step " << stepLength;
            EXPECT_EQ(hurriedOpponent.hurried, 0) << "the hurry lasts one turn";
            ASSERT_GT(runShot(calm.game, 200000), 0);
            ASSERT_GT(runShot(hurried.game, 200000), 0);
            EXPECT_TRUE(sameGame(calm.game, hurried.game)) << "step " << stepLength;
        }
    }
}

// The hurry key acts in the computer's turn only, and not at all without the computer.
TEST(Opponent, HurryKeyActsInTheComputersTurnOnly)
{
    HandPlan turn = inHandTurn();
    const struct
    {
        int seats, currentPlayer, phase, hurried;
    } cases[] = {
        {0, 1, PhasePlacing, 0},        {2, 0, PhaseAiming, 0}, {2, 1, PhaseRolling, 0},
        {2, 1, PhaseGameOver, 0},       {2, 1, PhasePlacing, 1}, {AllSeats, 0, PhaseAiming, 1},
    };
    for (const auto& c : cases)
    {
        Opponent opponent;
        opponent.seats = c.seats;
        Game game = turn.game;
        game.match.currentPlayer = c.currentPlayer;
        game.match.gamePhase = c.phase;
        hurryOpponent(opponent, game);
        EXPECT_EQ(opponent.hurried, c.hurried) << "seats " << c.seats << " phase " << c.phase;
    }
}

// The computer shows it is thinking from the start of its turn until its plan is taken up, then its
// call, which stays while its shot rolls and goes once the shot is judged; a person's turn, or a game
// without the computer, shows nothing of it.
TEST(Opponent, ShowsThinkingThenItsCallInItsTurnOnly)
{
    HandPlan turn = inHandTurn();
    Opponent opponent = secondSeat(PlannedShot{}, 0);
    Opponent nobody;
    EXPECT_EQ(viewComputerTurn(nobody, turn.game).shows, ComputerShowsNothing);
    Game personsTurn = turn.game;
    personsTurn.match.currentPlayer = 0;
    EXPECT_EQ(viewComputerTurn(opponent, personsTurn).shows, ComputerShowsNothing);

    ComputerTurnView view = viewComputerTurn(opponent, turn.game);
    EXPECT_EQ(view.shows, ComputerShowsThinking);
    EXPECT_EQ(view.targetBall, 0);

    // The call stays the plan's, hurried or not, until the shot is judged.
    auto expectCall = [](const ComputerTurnView& called, int hurried) {
        EXPECT_EQ(called.shows, ComputerShowsCalledShot);
        EXPECT_EQ(called.targetBall, 1);
        EXPECT_EQ(called.targetPocket, 3);
        EXPECT_EQ(called.hurried, hurried);
    };
    opponent.plan = turn.plan;
    hurryOpponent(opponent, turn.game);
    expectCall(viewComputerTurn(opponent, turn.game), 1);

    // A slow shot that touches no ball: a foul, and the turn passes to the person.
    opponent.plan.aimAngle = 90.0;
    opponent.plan.speed = 0.05;
    ASSERT_GT(driveToShot(opponent, turn.game, DefaultStepLength), 0);
    updateOpponent(opponent, turn.game);
    expectCall(viewComputerTurn(opponent, turn.game), 0);
    ASSERT_GT(runShot(turn.game, 200000), 0);
    ASSERT_EQ(turn.game.match.currentPlayer, 0);
    updateOpponent(opponent, turn.game);
    EXPECT_EQ(viewComputerTurn(opponent, turn.game).shows, ComputerShowsNothing);
    // The person's own shot shows no call left over from the computer's.
    turn.game.match.gamePhase = PhaseRolling;
    EXPECT_EQ(viewComputerTurn(opponent, turn.game).shows, ComputerShowsNothing);
}

// With both seats its own the computer racks a new game DemonstrationPause seconds after one is
// decided; with one seat the decided game stays, as it does for two people.
TEST(Opponent, DemonstrationRacksAfterADecidedGame)
{
    for (int seats : {2, AllSeats})
    {
        Opponent opponent;
        opponent.seats = seats;
        Game game = clearedGame();
        game.random = seededRandom(5);
        game.match.gamePhase = PhaseGameOver;
        game.clock.clockNow = 30.0;
        rackDemonstration(opponent, game);
        game.clock.clockNow = 30.0 + DemonstrationPause - 0.01;
        rackDemonstration(opponent, game);
        EXPECT_EQ(game.match.gamePhase, PhaseGameOver) << "seats " << seats;
        game.clock.clockNow = 30.0 + DemonstrationPause;
        rackDemonstration(opponent, game);
        Game expected = clearedGame();
        expected.random = seededRandom(5);
        startNewGame(expected);
        expected.clock = game.clock;
        if (seats == AllSeats)
        {
            EXPECT_EQ(game.match.gamePhase, PhaseAiming);
            EXPECT_TRUE(sameGame(game, expected));
        }
        else
        {
            EXPECT_EQ(game.match.gamePhase, PhaseGameOver);
        }
    }
}
