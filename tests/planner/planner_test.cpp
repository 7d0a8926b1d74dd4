#include "planner/planner.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "game/input.h"
#include "game/simulation.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/world.h"
#include "planner/evaluation.h"
#include "support/game_support.h"

namespace
{

struct Spot
{
    int ball;
    double x, y;
};

enum Expect
{
    ExpectPot,    // a legal pot that keeps the turn, or wins
    ExpectNoFoul, // any clean shot, the turn may pass
    ExpectWin,    // the eight dropped legally
};

// One small table: the balls, whose turn and group, the options, the phase, and what the planned
// shot must achieve when it is played and judged.
struct Fixture
{
    const char* name;
    Spot spots[8];
    int spotCount;
    int groupBall;    // 0 = open table
    int ruleFlags;
    int placing;      // 1: the cue ball is in hand (its spot is ignored) under the must-cross rule
    int targetPocket; // player 0's pocket for the eight, 0 = none yet
    Expect expect;
};

// The straight pot: ball 1 on the line from the cue ball into the top left corner (pocket 3).
constexpr double StraightDx = 0.4455 / 0.5575, StraightDy = -0.3355 / 0.5575;

const Fixture Fixtures[] = {
    {"StraightPot",
     {{0, -1.0 + 0.6 * StraightDx, 0.4 + 0.6 * StraightDy}, {1, -1.0, 0.4}, {9, 0.5, -0.4}, {8, 0.8, 0.3}},
     4, 1, DefaultRuleFlags, 0, 0, ExpectPot},
    {"Cut",
     {{0, -0.1, 0.1}, {1, -0.9, 0.45}, {9, 0.5, -0.4}, {8, 0.8, 0.3}},
     4, 1, DefaultRuleFlags, 0, 0, ExpectPot},
    // A wall of stripes between the cue ball and the only solid: only a cushion reaches it.
    {"OnlyABankReaches",
     {{0, 0.6, 0.0}, {1, -0.6, 0.0}, {9, 0.0, -0.18}, {10, 0.0, -0.09}, {11, 0.0, 0.0}, {12, 0.0, 0.09},
      {13, 0.0, 0.18}, {8, 1.0, -0.5}},
     8, 1, DefaultRuleFlags, 0, 0, ExpectNoFoul},
    // The eight waits in the jaws of pocket 3, on the way of a solid to that pocket; another solid
    // stays on the table, so dropping the eight loses even together with the first.
    {"EightNotYetAllowed",
     {{0, -0.6, 0.2}, {1, -1.15, 0.5}, {8, -1.33, 0.62}, {9, 0.5, -0.4}, {2, 1.0, -0.5}},
     5, 1, DefaultRuleFlags, 0, 0, ExpectNoFoul},
    {"EightAllowed",
     {{0, 0.0, 0.0}, {8, -1.0, 0.3}, {9, 0.5, -0.4}, {10, 0.9, 0.5}},
     4, 1, DefaultRuleFlags, 0, 0, ExpectWin},
    // Under the opposite-pocket rule the eight must go into pocket 6, though pocket 3 is as near.
    {"EightToItsPocket",
     {{0, 0.0, 0.0}, {8, -1.0, 0.0}, {9, 0.5, -0.4}},
     3, 1, DefaultRuleFlags, 0, 6, ExpectWin},
    // Ball in hand that must cross the centre line: the solid in the head half may not be hit first.
    {"BallInHandMustCross",
     {{1, -0.8, 0.3}, {2, 1.0, 0.3}, {9, -0.3, -0.4}, {8, -1.0, -0.5}},
     4, 1, DefaultRuleFlags, 1, 0, ExpectPot},
    {"FreePlay",
     {{0, 0.3, 0.1}, {8, -0.6, 0.4}, {12, -0.9, -0.3}},
     3, 0, DefaultRuleFlags | RuleFreePlay, 0, 0, ExpectPot},
};

Game buildFixture(const Fixture& fixture)
{
    Game game = clearedGame();
    for (int i = 0; i < fixture.spotCount; i++)
    {
        placeBall(game.world, fixture.spots[i].ball, fixture.spots[i].x, fixture.spots[i].y);
    }
    game.match.groupBall = fixture.groupBall;
    game.match.ruleFlags = fixture.ruleFlags;
    game.match.targetPocket[0] = fixture.targetPocket;
    if (fixture.placing)
    {
        respotCueBall(game.world, game.match, game.shot);
    }
    else
    {
        startAiming(game.world, game.match, game.shot);
    }
    return game;
}

// The plan played as the computer plays it: the cue ball set down, the aim and power set, the shot;
// returns its verdict, with the game it left in after.
Verdict playPlan(const Game& game, const PlannedShot& plan, Game& after)
{
    Game& copy = after;
    copy = game;
    if (plan.hasPlace)
    {
        placeCueBall(copy.world, copy.shot, plan.placeX, plan.placeY);
        EXPECT_EQ(confirmPlacement(copy.world, copy.match, copy.shot), 1);
    }
    copy.shot.aimAngle = plan.aimAngle;
    copy.shot.shotPower = plan.speed;
    startShot(copy.referee, copy.world, copy.match, copy.shot, copy.clock.clockNow);
    ShotPacing pacing;
    ShotRun run = runShot(copy, pacing, ShotWatch{});
    EXPECT_EQ(run.end, ShotJudged);
    return run.verdict;
}

int samePlan(const PlannedShot& a, const PlannedShot& b)
{
    return a.valid == b.valid && a.hasPlace == b.hasPlace &&
           std::bit_cast<std::uint64_t>(a.placeX) == std::bit_cast<std::uint64_t>(b.placeX) &&
           std::bit_cast<std::uint64_t>(a.placeY) == std::bit_cast<std::uint64_t>(b.placeY) &&
           std::bit_cast<std::uint64_t>(a.aimAngle) == std::bit_cast<std::uint64_t>(b.aimAngle) &&
           std::bit_cast<std::uint64_t>(a.speed) == std::bit_cast<std::uint64_t>(b.speed) &&
           a.targetBall == b.targetBall && a.targetPocket == b.targetPocket;
}

// Every test plans on its own pool of two threads, as the shell's computer does beside the drawing.
class PlannerFixture : public testing::TestWithParam<Fixture>
{
protected:
    PlannerFixture()
    {
        startWorkerPool(pool, 2, 0);
    }
    WorkerPool pool;
};

class Planner : public testing::Test
{
protected:
    Planner()
    {
        startWorkerPool(pool, 2, 0);
    }
    WorkerPool pool;
};

// The strongest level's shot as meant, played without errors.
TEST_P(PlannerFixture, PlannedShotIsJudgedAsExpected)
{
    const Fixture& fixture = GetParam();
    Game game = buildFixture(fixture);
    PlannedShot plan = planShot(game, levelSettings(StrongestLevel, 0), &pool);
    ASSERT_EQ(plan.valid, 1);
    EXPECT_GT(plan.speed, 0.0);
    EXPECT_LE(plan.speed, MaxShotPower);
    EXPECT_EQ(plan.hasPlace, fixture.placing);
    Game after;
    Verdict verdict = playPlan(game, plan, after);
    switch (fixture.expect)
    {
    case ExpectWin:
        EXPECT_EQ(verdict.won, 1);
        EXPECT_EQ(after.match.gamePhase, PhaseGameOver);
        break;
    case ExpectPot:
        // Dropping the last ball of free play wins at once: as good as a pot that keeps the turn.
        if (verdict.won)
        {
            break;
        }
        EXPECT_EQ(verdict.message, NoMessage) << "the referee called a foul";
        EXPECT_EQ(verdict.keepsTurn, 1) << "the turn passed";
        EXPECT_EQ(verdict.pottedLegal, 1);
        break;
    case ExpectNoFoul:
        EXPECT_EQ(verdict.message, NoMessage) << "the referee called a foul or decided the game";
        EXPECT_EQ(after.world.balls[8].onTable, 1);
        break;
    }
}

// The caller alone, and pools of two and more threads than the machine has cores, at every level
// and for exact play: the noisy executions draw from the candidate's index, never a thread's order.
TEST_P(PlannerFixture, SamePlanForAnyThreadCount)
{
    Game game = buildFixture(GetParam());
    WorkerPool wider;
    startWorkerPool(wider, 5, 0);
    for (int level = 0; level <= PlannerLevelCount; level++)
    {
        PlanSettings settings = levelSettings(level, 5u + level);
        settings.noise = level == 0 ? 0.0 : settings.noise;
        PlannedShot alone = planShot(game, settings, nullptr);
        EXPECT_TRUE(samePlan(alone, planShot(game, settings, &pool))) << "level " << level << ", 2 threads";
        EXPECT_TRUE(samePlan(alone, planShot(game, settings, &wider))) << "level " << level << ", 5 threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Planner, PlannerFixture, testing::ValuesIn(Fixtures),
                         [](const testing::TestParamInfo<Fixture>& info) { return info.param.name; });

// The only bank fixture has no open pot, so its shot is a safety; the straight one is aimed at its ball.
TEST_F(Planner, NamesItsTargetOnlyForPots)
{
    PlannedShot bank = planShot(buildFixture(Fixtures[2]), levelSettings(StrongestLevel, 0), &pool);
    EXPECT_EQ(bank.targetBall, 0);
    PlannedShot straight = planShot(buildFixture(Fixtures[0]), levelSettings(StrongestLevel, 0), &pool);
    EXPECT_EQ(straight.targetBall, 1);
    EXPECT_EQ(straight.targetPocket, 3);
}

TEST_F(Planner, BreakIsTheSameForOneAndTwoThreads)
{
    Game game;
    game.random = seededRandom(7);
    startNewGame(game);
    PlannedShot one = planShot(game, levelSettings(StrongestLevel, 0), nullptr);
    EXPECT_TRUE(samePlan(one, planShot(game, levelSettings(StrongestLevel, 0), &pool)));
    Game after;
    EXPECT_EQ(playPlan(game, one, after).foul, 0) << "the break fouled";
}

TEST_F(Planner, PlansNothingWhileTheBallsRollOrTheGameIsOver)
{
    Game game = buildFixture(Fixtures[0]);
    game.match.gamePhase = PhaseRolling;
    EXPECT_EQ(planShot(game, PlanSettings{}, &pool).valid, 0);
    game.match.gamePhase = PhaseGameOver;
    EXPECT_EQ(planShot(game, PlanSettings{}, &pool).valid, 0);
}

// The hand's errors follow the seed: the same seed replays the same shot, another seed another, a
// noisier hand strays farther over a few seeds, and without noise the plan stays as meant to the bit.
TEST_F(Planner, HandErrorsFollowTheSeed)
{
    PlannedShot meant = planShot(buildFixture(Fixtures[1]), levelSettings(StrongestLevel, 0), &pool);
    auto played = [&meant](double noise, unsigned seed) {
        PlannedShot plan = meant;
        addPlanNoise(plan, noise, seed);
        return plan;
    };
    EXPECT_TRUE(samePlan(meant, played(0.0, 3)));
    EXPECT_TRUE(samePlan(played(5.0, 3), played(5.0, 3)));
    EXPECT_FALSE(samePlan(played(5.0, 3), played(5.0, 4)));
    double spread[2] = {};
    for (unsigned seed = 0; seed < 8; seed++)
    {
        spread[0] += std::fabs(played(PlannerLevels[0].noise, seed).aimAngle - meant.aimAngle);
        spread[1] += std::fabs(played(PlannerLevels[PlannerLevelCount - 2].noise, seed).aimAngle - meant.aimAngle);
    }
    EXPECT_GT(spread[0], spread[1]);
    EXPECT_GT(spread[1], 0.0);
}

// Two solids: ball 1 a short straight pot into pocket 6, ball 2 a long cut whose pot leaves the cue
// ball in the open with ball 1 still easy, where potting ball 1 leaves little. The steadiest hand
// takes the cut for the position; the beginner's and the casual player's hands, which the search
// knows miss the cut often, take the sure pot, on every seed of a few.
TEST_F(Planner, WeakerHandsTakeTheEasierPot)
{
    Fixture fixture = {"EasyOrHard",
                       {{0, -1.0, -0.3}, {1, -1.25, -0.55}, {2, -0.7, 0.4}, {8, 0.8, 0.0}, {9, 1.0, -0.4}},
                       5, 1, DefaultRuleFlags, 0, 0, ExpectPot};
    Game game = buildFixture(fixture);
    for (unsigned seed = 0; seed < 2; seed++)
    {
        struct Row
        {
            int level;
            int ball;
        };
        for (Row row : {Row{StrongestLevel, 2}, Row{1, 1}, Row{2, 1}})
        {
            PlannedShot plan = planShot(game, levelSettings(row.level, seed), &pool);
            EXPECT_EQ(plan.targetBall, row.ball) << "level " << row.level << ", seed " << seed;
        }
    }
}

// The rolling-only run leaves the balls, the match, the shot and the referee exactly as the full
// steps do, for a break at the planner's step and at an odd one.
TEST_F(Planner, RollingRunnerMatchesFullSteps)
{
    for (double stepLength : {DefaultStepLength, 0.0037})
    {
        Game game;
        game.random = seededRandom(11);
        startNewGame(game);
        game.shot.shotPower = MaxShotPower;
        startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
        Game full = game;
        full.clock.stepLength = stepLength;
        int fullSteps = runShot(full, 200000);
        ShotPacing pacing;
        pacing.stepLength = stepLength;
        ShotRun rolled = runShot(game, pacing, ShotWatch{});
        EXPECT_EQ(rolled.end, ShotJudged);
        EXPECT_EQ(rolled.steps, fullSteps);
        for (int i = 0; i < BallCount; i++)
        {
            EXPECT_TRUE(sameBits(game.world.balls[i], full.world.balls[i])) << "ball " << i;
        }
        Game a = full;
        a.camera = game.camera;
        EXPECT_TRUE(sameGame(a, game));
    }
}

// The judgement of a shot orders the outcomes: a win above a pot above a clean miss above a foul
// above a loss.
TEST_F(Planner, OutcomesAreOrdered)
{
    Game after = buildFixture(Fixtures[0]);
    Verdict won, pot, miss, foul, lost;
    won.won = 1, won.message = MsgWon;
    lost.lost = 1, lost.message = MsgEightTooEarly;
    pot.keepsTurn = 1;
    miss.nextPlayer = 1;
    foul.foul = 1, foul.message = MsgWrongBallTouched, foul.nextPlayer = 1;
    double values[] = {judgeShotOutcome(won, after), judgeShotOutcome(pot, after), judgeShotOutcome(miss, after),
                       judgeShotOutcome(foul, after), judgeShotOutcome(lost, after)};
    for (int i = 0; i + 1 < 5; i++)
    {
        EXPECT_GT(values[i], values[i + 1]) << i;
    }
}

} // namespace
