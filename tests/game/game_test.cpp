#include "game/game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <limits>
#include <vector>

#include "game/input.h"
#include "game/simulation.h"
#include "support/game_support.h"

namespace
{

// The seeded break of the determinism test, stopped after the given number of 4 ms steps.
Game breakAfter(int steps)
{
    Game game = startSeededBreak();
    for (int step = 0; step < steps && game.match.gamePhase == PhaseRolling; step++)
    {
        runHeadlessStep(game, 0.004);
    }
    return game;
}

// Runs headless steps until the running shot has ended.
void finishShot(Game& game)
{
    for (int step = 0; step < 100000 && game.match.gamePhase == PhaseRolling; step++)
    {
        runHeadlessStep(game, 0.004);
    }
}

using Change = std::function<void(Game&)>;

struct Refusal
{
    const char* named; // expected in the reason
    Change change;
};

} // namespace

// A fresh value is the game before its first rack, as the start-up leaves it: the clock at zero
// with the default step, the balls out of play, the generator as if seeded with 1, no
// match under way, the camera at the top view and both panels closed and laid out.
TEST(Game, FreshValueIsTheResetGame)
{
    const Game fresh;
    EXPECT_EQ(fresh.clock.clockNow, 0.0);
    EXPECT_EQ(fresh.clock.stepLength, DefaultStepLength);
    for (int i = 0; i < BallCount; i++)
    {
        const Ball& ball = fresh.world.balls[i];
        EXPECT_EQ(ball.number, i);
        EXPECT_EQ(ball.mask, 1 << i);
        EXPECT_EQ(ball.onTable + ball.falling + ball.pocket, 0) << i;
        EXPECT_EQ(ball.x + ball.y + ball.vx + ball.vy + ball.fallProgress + ball.fallSpeed, 0.0) << i;
    }
    EXPECT_EQ(fresh.world.movingMask, 0);
    Random one = seededRandom(1);
    Random unseeded = fresh.random;
    EXPECT_EQ(nextRandom(unseeded), nextRandom(one));
    EXPECT_EQ(fresh.match.gamePhase, PhaseGameOver);
    EXPECT_EQ(fresh.match.ruleFlags, DefaultRuleFlags);
    EXPECT_EQ(fresh.match.currentPlayer + fresh.match.groupBall + fresh.match.mustCross, 0);
    EXPECT_LT(fresh.shot.shotTime, -MessageDuration) << "no stick fades out at the first frame";
    EXPECT_EQ(fresh.referee.messageId, 0);
    EXPECT_EQ(fresh.keys.heldKeys + fresh.keys.showAimHelp + fresh.keys.showVelocities, 0);
    EXPECT_EQ(fresh.camera.viewMode, ViewTop);
    EXPECT_EQ(fresh.panels.helpPanel.width, HelpPanelWidth);
    EXPECT_EQ(fresh.panels.rulesPanel.bottom, RulesPanelBottom);
    EXPECT_EQ(fresh.panels.helpPanel.open + fresh.panels.rulesPanel.open, 0);
    char reason[ReasonSize];
    EXPECT_TRUE(validateGame(fresh, reason, ReasonSize)) << reason;

    // A reset after play is assigning a fresh value: nothing of the played game is left.
    Game played = breakAfter(2000);
    pressKey(played, 'r');
    pressKey(played, '+');
    played = Game{};
    EXPECT_TRUE(sameGame(played, fresh));
}

// A copy taken mid-shot runs on to exactly the bits the original reaches, including the next rack
// it draws: the generator travels with the copy.
TEST(Game, CopyRunsOnBitIdentically)
{
    Game original = breakAfter(700);
    Game copy = original;
    ASSERT_TRUE(sameGame(copy, original));
    finishShot(original);
    finishShot(copy);
    ASSERT_NE(original.match.gamePhase, PhaseRolling);
    EXPECT_TRUE(sameGame(copy, original));
    startNewGame(original);
    startNewGame(copy);
    EXPECT_TRUE(sameGame(copy, original));
    EXPECT_EQ(hashGame(copy), hashGame(original));
}

// The packed bytes carry every number and nothing else: unpacked into any value they give the game
// back, pack again to the same bytes, and a change to any one byte is a different game.
TEST(Game, PackedBytesRoundTrip)
{
    const Game original = breakAfter(1200);
    const int size = packedGameSize();
    ASSERT_GT(size, 0);
    ASSERT_LE(size, (int)sizeof(Game));
    std::vector<unsigned char> bytes(size);
    packGame(original, bytes.data());
    Game unpacked = breakAfter(10);
    unpackGame(unpacked, bytes.data());
    EXPECT_TRUE(sameGame(unpacked, original));
    std::vector<unsigned char> again(size);
    packGame(unpacked, again.data());
    EXPECT_EQ(again, bytes);
    const std::uint64_t hash = hashGame(original);
    for (int i = 0; i < size; i++)
    {
        std::vector<unsigned char> changed = bytes;
        changed[i] ^= 0x10;
        Game other;
        unpackGame(other, changed.data());
        ASSERT_FALSE(sameGame(other, original)) << "byte " << i;
        ASSERT_NE(hashGame(other), hash) << "byte " << i;
    }
}

// Bit for bit: a zero's sign can steer a later step (a velocity's direction, atan2), so -0 and +0
// are different games; equal numbers are the same game however they were reached.
TEST(Game, SameGameTellsTheSignOfZero)
{
    Game positive = clearedGame();
    Game negative = positive;
    negative.world.balls[7].vy = -0.0;
    EXPECT_EQ(negative.world.balls[7].vy, positive.world.balls[7].vy);
    EXPECT_FALSE(sameGame(negative, positive));
    EXPECT_NE(hashGame(negative), hashGame(positive));
    negative.world.balls[7].vy = 0.25 - 0.25;
    EXPECT_TRUE(sameGame(negative, positive));
}

// One number changed anywhere in the value changes the hash and the comparison: every number the
// records' lists name, found by the same walk that packs and hashes, each changed on its own.
TEST(Game, HashChangesWithAnySingleNumber)
{
    const Game original = breakAfter(900);
    const std::uint64_t hash = hashGame(original);
    int count = 0;
    Game counted = original;
    walkGame(counted, [&](auto&, const FieldRange&, const FieldPath&) { count++; });
    ASSERT_GT(count, BallCount * 28) << "every ball's 28 numbers and the rest";
    for (int target = 0; target < count; target++)
    {
        Game changed = original;
        char name[96] = "";
        int at = 0;
        walkGame(changed, [&](auto& number, const FieldRange&, const FieldPath& path) {
            if (at++ != target)
            {
                return;
            }
            formatFieldPath(path, name, sizeof name);
            if constexpr (std::is_floating_point_v<std::remove_reference_t<decltype(number)>>)
            {
                number = number == 0.0 && !std::signbit(number) ? -0.0 : std::nextafter(number, 1e300);
            }
            else
            {
                number ^= 1;
            }
        });
        EXPECT_FALSE(sameGame(changed, original)) << name;
        EXPECT_NE(hashGame(changed), hash) << name;
    }
}

// The names a reason gives are the places in the walk, from the records' lists.
TEST(Game, FieldPathsNameTheListedMembers)
{
    Game game;
    std::vector<std::string> names;
    walkGame(game, [&](auto&, const FieldRange&, const FieldPath& path) {
        char name[96];
        formatFieldPath(path, name, sizeof name);
        names.push_back(name);
    });
    EXPECT_EQ(names.front(), "clock.clockNow");
    EXPECT_NE(std::find(names.begin(), names.end(), "world.balls[15].orientation[10]"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "match.foulCount[1]"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "camera.cameraDrawn.upZ"), names.end());
    EXPECT_EQ(names.back(), "panels.rulesPanel.offset");
    char small[8];
    FieldPath root;
    FieldPath clock = {&root, "clock", -1};
    FieldPath now = {&clock, "clockNow", -1};
    formatFieldPath(now, small, sizeof small);
    EXPECT_STREQ(small, "clock.c") << "a short buffer keeps what fits";
}

// Each field a bad file or a tampered copy could carry is rejected on its own, with the field named.
TEST(Game, ValidateRejectsEachBadField)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* named; // expected in the reason
        Change change;
    };
    const Case cases[] = {
        {"match.currentPlayer", [](Game& g) { g.match.currentPlayer = 7; }},
        {"match.currentPlayer", [](Game& g) { g.match.currentPlayer = -1; }},
        {"match.gamePhase", [](Game& g) { g.match.gamePhase = 9; }},
        {"referee.messageId", [](Game& g) { g.referee.messageId = 1000000; }},
        {"referee.messageId", [](Game& g) { g.referee.messageId = MsgWithPlayer | MessageCount; }},
        {"referee.messageId", [](Game& g) { g.referee.messageId = 200; }},
        {"world.balls[3].pocket", [](Game& g) { g.world.balls[3].pocket = 7; }},
        {"world.balls[5].x", [nan](Game& g) { g.world.balls[5].x = nan; }},
        {"world.balls[0].vy", [infinity](Game& g) { g.world.balls[0].vy = infinity; }},
        {"world.balls[9].orientation[4]", [infinity](Game& g) { g.world.balls[9].orientation[4] = -infinity; }},
        {"world.balls[9].orientation", [](Game& g) { g.world.balls[9].orientation[4] += 0.5; }},
        {"world.balls[9].orientation", [](Game& g) { g.world.balls[9].orientation[12] = 0.5; }},
        {"world.balls[4].number", [](Game& g) { g.world.balls[4].number = 5; }},
        {"world.balls[6].mask", [](Game& g) { g.world.balls[6].mask = 1 << 7; }},
        {"world.balls[2].onTable", [](Game& g) { g.world.balls[2].onTable = 2; }},
        {"world.balls[2].fallProgress", [](Game& g) { g.world.balls[2].fallProgress = 0.5; }},
        {"world.balls[2].fallSpeed", [](Game& g) { g.world.balls[2].fallSpeed = -1.0; }},
        {"world.balls[1].vx", [](Game& g) { g.world.balls[1].vx = 7.6; }},
        {"world.balls[1].x", [](Game& g) { g.world.balls[1].x = 1e300; }},
        {"world.balls[1].y", [](Game& g) { g.world.balls[1].y = TableHalfWidth + 0.05; }},
        {"world.movingMask", [](Game& g) { g.world.movingMask |= 1 << 16; }},
        {"world.movingMask", [](Game& g) {
             g.world.balls[12].onTable = 0;
             g.world.movingMask |= 1 << 12;
         }},
        {"balls 1 and 2", [](Game& g) {
             g.world.balls[2].x = g.world.balls[1].x + 0.01;
             g.world.balls[2].y = g.world.balls[1].y;
         }},
        {"match.ruleFlags", [](Game& g) { g.match.ruleFlags |= 1 << 16; }},
        {"match.groupBall", [](Game& g) { g.match.groupBall = 8; }},
        {"match.groupBall", [](Game& g) { g.match.groupBall = 16; }},
        {"match.foulCount[1]", [](Game& g) { g.match.foulCount[1] = -1; }},
        {"match.foulCount", [](Game& g) { g.match.foulCount[0] = FoulsToLose; }},
        {"match.targetPocket[0]", [](Game& g) { g.match.targetPocket[0] = 7; }},
        {"match.mustCross", [](Game& g) { g.match.mustCross = 1; }},
        {"random.front - random.rear", [](Game& g) { g.random.rear = (g.random.rear + 1) % RandomWords; }},
        {"random.front", [](Game& g) { g.random.front = RandomWords; }},
        {"random.words", [](Game& g) { std::memset(g.random.words, 0, sizeof g.random.words); }},
        {"shot.firstContact", [](Game& g) { g.shot.firstContact = BallCount; }},
        {"shot.pocketedMask", [](Game& g) { g.shot.pocketedMask = 1 << 16; }},
        {"shot.cueCushionMask", [](Game& g) { g.shot.cueCushionMask = 1 << CushionCount; }},
        {"shot.cueCushionCount", [](Game& g) { g.shot.cueCushionCount = 1; }},
        {"shot.aimAngle", [nan](Game& g) { g.shot.aimAngle = nan; }},
        {"shot.shotPower", [](Game& g) { g.shot.shotPower = -1.0; }},
        {"shot.aimOriginX", [](Game& g) { g.shot.aimOriginX = 1e300; }},
        {"referee.legalPocket", [](Game& g) { g.referee.legalPocket = 7; }},
        {"referee.groupDecider", [](Game& g) { g.referee.groupDecider = -2; }},
        {"referee.groupDecider", [](Game& g) { g.referee.groupDecider = 8; }},
        {"clock.stepLength", [](Game& g) { g.clock.stepLength = 2.0 * MaxStepLength; }},
        {"clock.stepLength", [](Game& g) { g.clock.stepLength = -1e-3; }},
        {"clock.clockNow", [infinity](Game& g) { g.clock.clockNow = infinity; }},
        {"clock.clockNow", [](Game& g) { g.clock.clockNow = -1.0; }},
        {"clock.clockMilliseconds", [](Game& g) { g.clock.clockMilliseconds = -1; }},
        {"keys.heldKeys", [](Game& g) { g.keys.heldKeys = 0x200; }},
        {"camera.viewMode", [](Game& g) { g.camera.viewMode = 5; }},
        {"camera.viewDistance[0]", [](Game& g) { g.camera.viewDistance[0] = 6.0; }},
        {"camera.cameraTarget.upX", [nan](Game& g) { g.camera.cameraTarget.upX = nan; }},
        {"camera.cameraDrawn up", [](Game& g) { g.camera.cameraDrawn.upX += 0.5; }},
        {"panels.helpPanel.offset", [](Game& g) { g.panels.helpPanel.offset = g.panels.helpPanel.width + 1; }},
        {"panels.rulesPanel.target", [](Game& g) { g.panels.rulesPanel.open = 1; }},
        {"panels.helpPanel.width", [](Game& g) { g.panels.helpPanel.width = 1000; }},
    };
    const Game good = breakAfter(500);
    for (const Case& c : cases)
    {
        Game bad = good;
        c.change(bad);
        char reason[ReasonSize] = "untouched";
        EXPECT_FALSE(validateGame(bad, reason, ReasonSize)) << c.named;
        EXPECT_NE(std::strstr(reason, c.named), nullptr) << "expected " << c.named << ", reason: " << reason;
    }
}

// Between shots nothing moves: a ball rolling, falling or marked moving while aiming or placing is
// refused (a tampered eight at -1e300 m/s would make the next gentle shot lose the game), and so is
// a cue ball on the table while it is in hand, or off it while aiming.
TEST(Game, ValidateRefusesMotionBetweenShots)
{
    Game aiming = breakAfter(300);
    finishShot(aiming);
    ASSERT_EQ(aiming.match.gamePhase, PhaseAiming);
    char reason[ReasonSize];
    ASSERT_TRUE(validateGame(aiming, reason, ReasonSize)) << reason;
    const Refusal cases[] = {
        {"world.balls[8].vx", [](Game& g) { g.world.balls[8].vx = -1.0; }},
        {"world.balls[8].vx", [](Game& g) { g.world.balls[8].vx = -1e300; }},
        {"world.balls[8].falling", [](Game& g) {
             g.world.balls[8].falling = 1;
             g.world.balls[8].fallProgress = 0.5;
         }},
        {"world.movingMask", [](Game& g) { g.world.movingMask = 1 << 8; }},
        {"world.balls[0].onTable", [](Game& g) { g.world.balls[0].onTable = 0; }},
        {"world.balls[0].onTable", [](Game& g) { g.match.gamePhase = PhasePlacing; }},
    };
    for (const Refusal& c : cases)
    {
        Game bad = aiming;
        c.change(bad);
        EXPECT_FALSE(validateGame(bad, reason, ReasonSize)) << c.named;
        EXPECT_NE(std::strstr(reason, c.named), nullptr) << "expected " << c.named << ", reason: " << reason;
    }
}

// What the game reaches passes: a fresh value, a racked game, a game mid-shot and one after it, with
// the panels sliding and keys held.
TEST(Game, ValidateAcceptsReachableGames)
{
    Game racked = clearedGame();
    startNewGame(racked);
    Game sliding = breakAfter(300);
    pressKey(sliding, 'h');
    pressSpecial(sliding, SpecialPageUp);
    runHeadlessStep(sliding, 0.004);
    Game ended = breakAfter(300);
    finishShot(ended);
    const Game games[] = {Game{}, clearedGame(), racked, breakAfter(300), sliding, ended};
    for (const Game& game : games)
    {
        char reason[ReasonSize] = "untouched";
        EXPECT_TRUE(validateGame(game, reason, ReasonSize)) << reason;
        EXPECT_STREQ(reason, "");
    }
}
