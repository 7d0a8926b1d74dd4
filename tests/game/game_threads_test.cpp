#include "game/game.h"

#include <gtest/gtest.h>

#include <thread>

#include "game/input.h"
#include "game/simulation.h"
#include "support/game_support.h"

namespace
{

// A few shots of one game, each aimed by a fixed turn from where the turn starts; seed 0 plays the
// spread-out position instead of a rack.
struct Scenario
{
    unsigned seed;
    double aimTurn; // degrees added to the starting aim of every shot
    double power;   // m/s
    int shots;
    double stepLength; // seconds per headless frame
};

constexpr Scenario Scenarios[] = {
    {20260413, 3.0, 7.5, 3, 0.004},
    {7, -11.0, 6.0, 3, 0.0037},
    {0, 23.0, 4.0, 4, 0.0045},
    {42, 5.0, 7.5, 3, 0.003},
};
constexpr int ScenarioCount = sizeof Scenarios / sizeof Scenarios[0];

// Plays the scenario through the whole game step and the keys, as the shell would, and returns the
// game it ends in. Ball in hand is set down on the first allowed spot along the head line.
Game playScenario(const Scenario& scenario)
{
    Game game = clearedGame();
    if (scenario.seed != 0)
    {
        game.random = seededRandom(scenario.seed);
        startNewGame(game);
    }
    else
    {
        spreadBalls(game.world);
        startAiming(game.world, game.match, game.shot);
    }
    for (int shot = 0; shot < scenario.shots && game.match.gamePhase != PhaseGameOver; shot++)
    {
        for (int spot = 0; game.match.gamePhase == PhasePlacing && spot < 100; spot++)
        {
            placeCueBall(game.world, game.shot, HeadSpotX + 0.006 * spot, 0.1);
            pressKey(game, KeyEnter);
        }
        game.shot.aimAngle += scenario.aimTurn;
        game.shot.shotPower = scenario.power;
        pressSpecial(game, SpecialF3);
        releaseKey(game, ' ');
        for (int frame = 0; frame < 100000 && game.match.gamePhase == PhaseRolling; frame++)
        {
            runHeadlessStep(game, scenario.stepLength);
        }
    }
    return game;
}

} // namespace

// Games share nothing: two threads playing different games at the same time each reach the bits the
// same game reaches alone.
TEST(GameThreads, TwoGamesAtOnceMatchEachRunAlone)
{
    Game alone[ScenarioCount];
    for (int i = 0; i < ScenarioCount; i++)
    {
        alone[i] = playScenario(Scenarios[i]);
    }
    Game together[ScenarioCount];
    auto playEvery = [&together](int first)
    {
        for (int i = first; i < ScenarioCount; i += 2)
        {
            together[i] = playScenario(Scenarios[i]);
        }
    };
    std::thread even(playEvery, 0);
    std::thread odd(playEvery, 1);
    even.join();
    odd.join();
    for (int i = 0; i < ScenarioCount; i++)
    {
        EXPECT_TRUE(sameGame(together[i], alone[i])) << "scenario " << i;
        EXPECT_NE(alone[i].match.gamePhase, PhaseRolling) << "scenario " << i;
        EXPECT_GT(alone[i].clock.clockNow, 5.0) << "scenario " << i << " played its shots";
    }
    EXPECT_FALSE(sameGame(alone[0], alone[1]));
}
