/*
 * Tests for the referee. Each test builds a Game from clearedGame, writes the fields the referee
 * reads, then calls one entry point and checks what it wrote back. evaluateShot judges a finished
 * shot from the world, match and shot state. It returns a Verdict and also updates the phase, the
 * current player, the target pocket, the foul counts, must-cross and the message expiry.
 * applyStepEvents folds one step's drops, captures and cue ball crossing into the referee and the
 * match. setMessage and formatMessage are checked for how long a message shows and for its text.
 */
#include "match/referee.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/frame_clock.h"
#include "match/match_state.h"
#include "match/shot.h"
#include "physics/world.h"
#include "support/game_support.h"

namespace
{

// Bit i of each mask stands for ball i. 0xfe sets bits 1 to 7, and 0xfe00 sets bits 9 to 15, so
// the eight (bit 8) and the cue ball (bit 0) belong to neither group.
constexpr int Solids = 0x00fe;  // balls 1 to 7
constexpr int Stripes = 0xfe00; // balls 9 to 15
constexpr int Eight = 1 << 8;
constexpr int Cue = 1;

// The table as the referee finds it when the last ball has stopped; fields left out take the
// defaults: player 0 shooting under the default options on an open table, nothing dropped, nothing
// touched.
struct RefereeCase
{
    // One row of the judging table. setUpShot copies each input field into the game, and the
    // expected fields are compared after evaluateShot.
    const char* name;
    int rules = DefaultRuleFlags;
    int groupBall = 0;
    // Only used to clear onTable. Every ball outside the mask stays as spreadBalls left it.
    int offTable = 0; // balls whose fall has ended, in this shot or before
    int pocketed = 0; // pocketedMask of this shot
    // Becomes ball 8's pocket field. Zero means no capture was recorded, as in the mouth-drop test
    // below.
    int eightPocket = 0;
    int firstContact = 0;
    // Copied into referee.legalPocket, the pocket of a legal capture earlier in the shot. The
    // table's rows pair it with a target pocket, for example 2 with 5 and 6 with 1.
    int legalPocket = 0;
    int cushions = 0;
    int mustCross = 0;
    // Only player 0's target slot is set, because every row shoots as player 0.
    int targetPocket = 0;
    int expectedMessage = NoMessage;
    // Compared with match.currentPlayer after judging. Zero means player 0 keeps the table.
    int expectedPlayer = 0;
    int expectedPhase = PhaseAiming;
    int expectedTarget = 0;
};

// Builds the state at the moment the last ball stopped. The phase is Rolling and the clock stands
// at 30, so a message set by the judge expires at 35.
Game setUpShot(const RefereeCase& c)
{
    Game game = clearedGame();
    spreadBalls(game.world);
    game.match.ruleFlags = c.rules;
    game.match.groupBall = c.groupBall;
    // This loop only ever clears onTable. A row cannot put back a ball that spreadBalls left off.
    for (int i = 0; i < BallCount; i++)
    {
        if (c.offTable & (1 << i))
        {
            game.world.balls[i].onTable = 0;
        }
    }
    // Only the eight gets a pocket. The judge's pocket rules in these rows concern the eight
    // alone.
    game.world.balls[8].pocket = c.eightPocket;
    game.shot.pocketedMask = c.pocketed;
    game.shot.firstContact = c.firstContact;
    game.referee.legalPocket = c.legalPocket;
    game.shot.cueCushionCount = c.cushions;
    game.match.mustCross = c.mustCross;
    game.match.targetPocket[0] = c.targetPocket;
    game.clock.clockNow = 30.0;
    game.match.gamePhase = PhaseRolling;
    return game;
}

} // namespace

// The rows in their order: the eight-ball endings first, then the fouls, then the clean shot.
TEST(Referee, JudgesEachShotByTheFirstRowThatApplies)
{
    // The default options without the must-hit rule. Rows using it show that touching nothing, or
    // the wrong ball first, is then no foul.
    const int noMustHit = DefaultRuleFlags & ~RuleMustHitBall;
    // Rows whose inputs match more than one rule show which rule wins. With the eight down, the
    // game is won even though the cue ball also dropped and ball 12 was hit first. With the cue
    // ball and ball 9 both down, the cue ball message comes first. When the wrong ball was touched
    // and the half was not crossed, the touch is reported.
    const RefereeCase cases[] = {
        {.name = "eight on the break",
         .offTable = Eight,
         .pocketed = Eight,
         .eightPocket = 2,
         .firstContact = 1,
         .expectedMessage = MsgEightTooEarly,
         .expectedPhase = PhaseGameOver},
        {.name = "legal eight, no target pocket",
         .groupBall = 1,
         .offTable = Solids | Eight,
         .pocketed = Eight,
         .eightPocket = 3,
         .firstContact = 8,
         .expectedMessage = MsgWon,
         .expectedPhase = PhaseGameOver},
        {.name = "legal eight in the target pocket",
         .groupBall = 1,
         .offTable = Solids | Eight,
         .pocketed = Eight,
         .eightPocket = 3,
         .firstContact = 8,
         .targetPocket = 3,
         .expectedMessage = MsgWon,
         .expectedPhase = PhaseGameOver,
         .expectedTarget = 3},
        {.name = "legal eight in the wrong pocket",
         .groupBall = 1,
         .offTable = Solids | Eight,
         .pocketed = Eight,
         .eightPocket = 4,
         .firstContact = 8,
         .targetPocket = 3,
         .expectedMessage = MsgEightWrongPocket,
         .expectedPhase = PhaseGameOver,
         .expectedTarget = 3},
        {.name = "wrong pocket does not matter without the option",
         .rules = DefaultRuleFlags & ~RuleOppositePocket,
         .groupBall = 1,
         .offTable = Solids | Eight,
         .pocketed = Eight,
         .eightPocket = 4,
         .firstContact = 8,
         .targetPocket = 3,
         .expectedMessage = MsgWon,
         .expectedPhase = PhaseGameOver,
         .expectedTarget = 3},
        {.name = "last own ball and the eight mirrored",
         .groupBall = 1,
         .offTable = Solids | Eight,
         .pocketed = (1 << 7) | Eight,
         .eightPocket = 5,
         .firstContact = 7,
         .legalPocket = 2,
         .expectedMessage = MsgWon,
         .expectedPhase = PhaseGameOver,
         .expectedTarget = 5},
        {.name = "last own ball and the eight not mirrored",
         .groupBall = 1,
         .offTable = Solids | Eight,
         .pocketed = (1 << 7) | Eight,
         .eightPocket = 2,
         .firstContact = 7,
         .legalPocket = 2,
         .expectedMessage = MsgEightWrongPocket,
         .expectedPhase = PhaseGameOver,
         .expectedTarget = 5},
        {.name = "eight wins despite the cue ball and a wrong first ball",
         .groupBall = 1,
         .offTable = Solids | Eight | Cue,
         .pocketed = Eight | Cue,
         .firstContact = 12,
         .expectedMessage = MsgWon,
         .expectedPhase = PhaseGameOver},
        {.name = "target fixed once the eight is allowed",
         .groupBall = 1,
         .offTable = Solids,
         .pocketed = 1 << 4,
         .firstContact = 4,
         .legalPocket = 6,
         .expectedTarget = 1},
        {.name = "cue ball pocketed",
         .offTable = Cue,
         .pocketed = Cue,
         .firstContact = 12,
         .expectedMessage = MsgCueBallPocketed,
         .expectedPlayer = 1,
         .expectedPhase = PhasePlacing},
        {.name = "cue ball pocketed before a wrong ball",
         .groupBall = 1,
         .offTable = Cue | (1 << 9),
         .pocketed = Cue | (1 << 9),
         .expectedMessage = MsgCueBallPocketed,
         .expectedPlayer = 1,
         .expectedPhase = PhasePlacing},
        {.name = "wrong ball pocketed",
         .groupBall = 1,
         .offTable = 1 << 9,
         .pocketed = (1 << 2) | (1 << 9),
         .firstContact = 2,
         .expectedMessage = MsgWrongBallPocketed,
         .expectedPlayer = 1},
        {.name = "other group dropped on the deciding shot",
         .groupBall = 3,
         .offTable = (1 << 3) | (1 << 10),
         .pocketed = (1 << 3) | (1 << 10),
         .firstContact = 3,
         .expectedMessage = MsgWrongBallPocketed,
         .expectedPlayer = 1},
        {.name = "wrong ball pocketed before touching nothing",
         .groupBall = 1,
         .offTable = 1 << 9,
         .pocketed = 1 << 9,
         .expectedMessage = MsgWrongBallPocketed,
         .expectedPlayer = 1},
        {.name = "no ball touched", .expectedMessage = MsgNoBallTouched, .expectedPlayer = 1},
        {.name = "two cushions are not enough",
         .cushions = 2,
         .expectedMessage = MsgNoBallTouched,
         .expectedPlayer = 1},
        {.name = "three cushions excuse touching nothing", .cushions = 3, .expectedPlayer = 1},
        {.name = "touching nothing without the option", .rules = noMustHit, .expectedPlayer = 1},
        {.name = "wrong ball touched",
         .groupBall = 1,
         .firstContact = 9,
         .expectedMessage = MsgWrongBallTouched,
         .expectedPlayer = 1},
        {.name = "eight touched too early",
         .groupBall = 1,
         .firstContact = 8,
         .expectedMessage = MsgWrongBallTouched,
         .expectedPlayer = 1},
        {.name = "eight touched when allowed",
         .groupBall = 1,
         .offTable = Solids,
         .firstContact = 8,
         .expectedPlayer = 1},
        {.name = "wrong ball touched without the option",
         .rules = noMustHit,
         .groupBall = 1,
         .firstContact = 9,
         .expectedPlayer = 1},
        {.name = "touched first, then not crossed",
         .groupBall = 1,
         .firstContact = 9,
         .mustCross = 4,
         .expectedMessage = MsgWrongBallTouched,
         .expectedPlayer = 1},
        {.name = "half not crossed",
         .firstContact = 2,
         .mustCross = 4,
         .expectedMessage = MsgHalfNotCrossed,
         .expectedPlayer = 1},
        {.name = "clean, something dropped",
         .groupBall = 1,
         .offTable = 1 << 2,
         .pocketed = 1 << 2,
         .firstContact = 2},
        {.name = "clean, nothing dropped", .groupBall = 1, .firstContact = 2, .expectedPlayer = 1},
        {.name = "free play: early eight is no loss",
         .rules = DefaultRuleFlags | RuleFreePlay,
         .offTable = Eight,
         .pocketed = Eight,
         .eightPocket = 4,
         .firstContact = 8},
        {.name = "free play: the last object ball wins",
         .rules = DefaultRuleFlags | RuleFreePlay,
         .offTable = Solids | Stripes | Eight,
         .pocketed = 1 << 15,
         .firstContact = 15,
         .expectedMessage = MsgWon,
         .expectedPhase = PhaseGameOver},
        {.name = "free play: any pocketed ball and first ball",
         .rules = DefaultRuleFlags | RuleFreePlay,
         .groupBall = 1,
         .offTable = 1 << 9,
         .pocketed = 1 << 9,
         .firstContact = 12},
        {.name = "free play: touching nothing is still a foul",
         .rules = DefaultRuleFlags | RuleFreePlay,
         .expectedMessage = MsgNoBallTouched,
         .expectedPlayer = 1},
        {.name = "free play: cue ball pocketed",
         .rules = DefaultRuleFlags | RuleFreePlay,
         .offTable = Cue,
         .pocketed = Cue,
         .firstContact = 3,
         .expectedMessage = MsgCueBallPocketed,
         .expectedPlayer = 1,
         .expectedPhase = PhasePlacing},
        {.name = "foul re-spots with the option",
         .rules = DefaultRuleFlags | RuleRespotAfterFoul,
         .expectedMessage = MsgNoBallTouched,
         .expectedPlayer = 1,
         .expectedPhase = PhasePlacing},
    };
    for (const RefereeCase& c : cases)
    {
        // Names the failing row in gtest's output, since the row loop shares one test.
        SCOPED_TRACE(c.name);
        Game game = setUpShot(c);
        Verdict verdict = evaluateShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
        // A decided game is the only case where a message does not by itself mean a foul.
        int decided = c.expectedPhase == PhaseGameOver;
        EXPECT_EQ(verdict.message, c.expectedMessage);
        // The three-fouls loss counts as a foul even though it ends the game. Otherwise any
        // message code from zero up on an undecided game is expected to be a foul.
        EXPECT_EQ(verdict.foul, c.expectedMessage == MsgThreeFouls || (c.expectedMessage >= 0 && !decided));
        EXPECT_EQ(verdict.won, c.expectedMessage == MsgWon);
        // Every game-over message except MsgWon is a loss, including MsgEightTooEarly and
        // MsgEightWrongPocket.
        EXPECT_EQ(verdict.lost, decided && c.expectedMessage != MsgWon);
        // The shooter keeps the turn only when the game goes on and player 0 is still up. In these
        // rows that only happens when a ball dropped cleanly.
        EXPECT_EQ(verdict.keepsTurn, !decided && c.expectedPlayer == 0);
        EXPECT_EQ(verdict.nextPlayer, c.expectedPlayer);
        // setUpShot never changes the current player, so player 0 is always the shooter recorded
        // in the verdict.
        EXPECT_EQ(verdict.shooter, 0);
        EXPECT_EQ(game.match.currentPlayer, c.expectedPlayer);
        EXPECT_EQ(game.match.gamePhase, c.expectedPhase);
        EXPECT_EQ(game.match.targetPocket[0], c.expectedTarget);
        // 30 plus the five-second display time gives 35. When there is no message, the expiry
        // stays at the cleared zero.
        EXPECT_EQ(game.referee.messageExpiry, c.expectedMessage == NoMessage ? 0.0 : 35.0);
        // Must-cross and the foul counts are only checked while the game goes on.
        if (c.expectedPhase != PhaseGameOver)
        {
            // Rows ending in Placing, such as a pocketed cue ball or a foul with re-spotting on,
            // set must-cross again. Every other row clears the value of 4 that some rows set.
            EXPECT_EQ(game.match.mustCross, c.expectedPhase == PhasePlacing ? RuleMustCrossHalf : 0);
            // Player 0's count starts at zero, so one foul leaves it at 1 and a clean shot leaves
            // it at 0.
            EXPECT_EQ(game.match.foulCount[0], c.expectedMessage == NoMessage ? 0 : 1);
        }
    }
}

// An eight that slips along the cushion into the mouth of its target pocket crosses the cushion
// line before the capture circle and drops with no pocket recorded; it still went into that pocket.
TEST(Referee, EightDroppingThroughTheTargetMouthWins)
{
    Game game = clearedGame();
    // A 1 ms step keeps the eight's slide along the cushion fine enough to reach the pocket mouth.
    game.clock.stepLength = 0.001;
    placeBall(game.world, 0, 0.5, -0.2);
    placeBall(game.world, 8, -1.0, -0.5);
    placeBall(game.world, 12, 0.3, 0.5);
    // Player 0 has solids, and pocket 6 is the target the eight must reach.
    game.match.groupBall = 1;
    game.match.targetPocket[0] = 6;
    startAiming(game.world, game.match, game.shot);
    // The angle and power are written after startAiming, so the shot uses these fixed values.
    game.shot.aimAngle = 10.6332;
    game.shot.shotPower = 2.5;
    startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
    // Runs the physics and referee for at most a million steps. The test stops here unless runShot
    // returns a positive value.
    ASSERT_GT(runShot(game, 1000000), 0);
    EXPECT_EQ(game.world.balls[8].onTable, 0);
    // The eight left the table with pocket still 0, so the win must come from where the ball last
    // lay.
    EXPECT_EQ(game.world.balls[8].pocket, 0) << "the drop is still no capture";
    EXPECT_EQ(game.referee.messageId, MsgWon);

    // The same eight, its last spot in another pocket's mouth or nowhere near one, loses.
    struct Spot
    {
        double x, y;
    };
    // Two last positions for the eight, one in another pocket's mouth and one far from every
    // pocket. With no capture recorded, each must be judged a wrong pocket.
    const Spot spots[] = {{1.44, -0.73}, {0.5, 0.74}};
    for (const Spot& spot : spots)
    {
        RefereeCase c{.name = "eight down without a capture",
                      .groupBall = 1,
                      .offTable = Solids | Eight,
                      .pocketed = Eight,
                      .firstContact = 8,
                      .targetPocket = 6};
        // setUpShot leaves the eight's pocket at 0, so only the position written next can decide
        // the pocket.
        Game judged = setUpShot(c);
        judged.world.balls[8].x = spot.x;
        judged.world.balls[8].y = spot.y;
        evaluateShot(judged.referee, judged.world, judged.match, judged.shot, judged.clock.clockNow);
        EXPECT_EQ(judged.referee.messageId, MsgEightWrongPocket) << spot.x << ", " << spot.y;
    }
}

// With rule 7 on, a player's third foul in a row loses; a clean shot clears only the shooter's count.
TEST(Referee, ThirdFoulInARowLoses)
{
    // A foul turn sends a shot that touched nothing, and a clean turn first touches ball 2. The
    // two expected counts are checked after each turn.
    struct Turn
    {
        int shooter;
        int foul;
        int expectedMessage;
        int expectedFouls0, expectedFouls1;
    };
    // Traced: 1/0, then 1/1, then 2/1. Player 1's clean shot resets only their own count (2/0).
    // Player 0's third foul in a row then ends the game with MsgThreeFouls, and their count is 3.
    const Turn turns[] = {
        {0, 1, MsgNoBallTouched, 1, 0}, {1, 1, MsgNoBallTouched, 1, 1}, {0, 1, MsgNoBallTouched, 2, 1},
        {1, 0, NoMessage, 2, 0},        {0, 1, MsgThreeFouls, 3, 0},
    };
    Game game = clearedGame();
    spreadBalls(game.world);
    for (const Turn& turn : turns)
    {
        // Requiring the listed shooter also checks that each verdict handed the turn over as
        // expected.
        ASSERT_EQ(game.match.currentPlayer, turn.shooter);
        // The chained assignment zeroes all three shot fields, so nothing carries over from the
        // turn before.
        game.shot.pocketedMask = game.referee.legalPocket = game.shot.cueCushionCount = 0;
        game.shot.firstContact = turn.foul ? 0 : 2;
        // Each turn is judged from the Rolling phase, as at the end of a real shot.
        game.match.gamePhase = PhaseRolling;
        Verdict verdict = evaluateShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
        EXPECT_EQ(verdict.message, turn.expectedMessage);
        EXPECT_EQ(verdict.foul, turn.foul);
        EXPECT_EQ(game.match.foulCount[0], turn.expectedFouls0);
        EXPECT_EQ(game.match.foulCount[1], turn.expectedFouls1);
    }
    // The game ends on the third foul, and the current player stays the loser, player 0.
    EXPECT_EQ(game.match.gamePhase, PhaseGameOver);
    EXPECT_EQ(game.match.currentPlayer, 0);
}

// A foul that leaves the cue ball in play hands it to the opponent where it lies, aimed at the
// opponent's nearest legal ball, with the must-cross flag cleared.
TEST(Referee, FoulLeavesTheCueBallWhereItLies)
{
    Game game = clearedGame();
    spreadBalls(game.world);
    // Moves the cue ball off its spread position, so keeping it where it lies can be told apart.
    placeBall(game.world, 0, 0.3, -0.2);
    game.match.groupBall = 1;
    // Player 0 has solids and touched stripe 9 first. This is a wrong-ball foul that leaves the
    // cue ball on the table.
    game.shot.firstContact = 9;
    // A nonzero must-cross value before judging shows that the foul clears it.
    game.match.mustCross = 4;
    game.match.gamePhase = PhaseRolling;
    evaluateShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
    EXPECT_EQ(game.referee.messageId, MsgWrongBallTouched);
    EXPECT_EQ(game.world.balls[0].x, 0.3);
    EXPECT_EQ(game.world.balls[0].y, -0.2);
    EXPECT_EQ(game.match.mustCross, 0);
    EXPECT_EQ(game.match.currentPlayer, 1);
    // Player 1 now plays stripes, and ball 15 is expected to be their nearest. The angle is atan2
    // of the cue ball minus ball 15, in degrees.
    double expected =
        std::atan2(-0.2 - game.world.balls[15].y, 0.3 - game.world.balls[15].x) * 180.0 / std::numbers::pi;
    EXPECT_NEAR(game.shot.aimAngle, expected, 1e-12);
}

// Checks the display time and a sample of the message and name tables.
TEST(Referee, MessagesShowForFiveSeconds)
{
    Game game = clearedGame();
    game.clock.clockNow = 3.25;
    setMessage(game.referee, MsgWelcome, game.clock.clockNow);
    EXPECT_EQ(game.referee.messageId, MsgWelcome);
    // 3.25 plus five seconds gives 8.25.
    EXPECT_EQ(game.referee.messageExpiry, 8.25);
    // Masking with 0xfff leaves the table index of a code that carries higher flag bits. The text
    // starts with a space because formatMessage puts the shooter's name in front of it.
    EXPECT_STREQ(messageTable[MsgEightWrongPocket & 0xfff],
                 " hat verloren: Kugel 8 in falsches Loch versenkt!");
    EXPECT_STREQ(playerNames[1], "Spieler 2");
}

// The text of each kind of code: a plain foul, a decided game with the shooter's name in front, and
// the codes without a referee text (the overlay's welcome, a number past the table) writing nothing.
TEST(Referee, MessageTextNamesTheShooterOfADecidedGame)
{
    struct Case
    {
        // A message code, either plain or combined with MsgWithPlayer.
        int code;
        int player;
        const char* text; // nullptr: no referee text
    };
    // The codes with no text are the welcome, MessageCount (one past the table, with or without
    // the flag) and -1. Each of these must return 0 and leave the buffer alone.
    const Case cases[] = {
        {MsgCueBallPocketed, 1, "Foul: Weisse Kugel versenkt!"},
        {MsgHalfNotCrossed, 0, "Foul: Tischhaelfte nicht ueberquert!"},
        {MsgWon, 1, "Spieler 2 hat gewonnen!"},
        {MsgThreeFouls, 0, "Spieler 1 hat verloren: Drei Fouls in Folge!"},
        {MsgWelcome, 0, nullptr},
        {MessageCount, 0, nullptr},
        {MsgWithPlayer | MessageCount, 1, nullptr},
        {-1, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        Game game = clearedGame();
        game.referee.messageId = c.code;
        game.match.currentPlayer = c.player;
        // Filling the buffer first shows whether formatMessage wrote anything for codes that have
        // no text.
        char text[128] = "untouched";
        int written = formatMessage(game.referee, game.match.currentPlayer, text, sizeof text);
        // The return value is 1 when text was written and 0 otherwise.
        EXPECT_EQ(written, c.text != nullptr) << c.code;
        EXPECT_STREQ(text, c.text != nullptr ? c.text : "untouched") << c.code;
    }
}

// The events of one step weighed in ball order: the first object ball other than the eight to
// finish dropping gives its group to the shooter (whatever the rule options) and stands in as the
// first ball touched, while the shot keeps the ball really touched first; a capture counts as legal
// for a ball the shooter may play, the eight never; a cue ball that reached the centre line before
// touching any ball clears the must-cross rule.
TEST(Referee, WeighsTheRecordsOfAStepInBallOrder)
{
    struct Case
    {
        // One step's events, with the match and shot state they land on.
        const char* name;
        int rules = DefaultRuleFlags;
        int player = 0;
        int groupBall = 0;
        int dropped = 0;
        int captured = 0;
        // A nonzero first contact means the cue ball already touched a ball before this step.
        int firstContact = 5; // the shot's first contact before the step
        int reached = 0;      // the cue ball reached x <= 0 in the step
        // groupBall holds a ball of player 0's group. When player 1 drops 3, it becomes 11 (3 plus
        // 8). When player 1 drops 11, it becomes 3.
        int expectedGroupBall = 0;
        int expectedFirstContact = 5;
        int expectedLegalPocket = 0;
        int expectedMustCross = RuleMustCrossHalf;
    };
    // Ball order decides between events of the same step. Dropping 3 before capturing 12 gives
    // player 0 solids, so the capture of stripe 12 is not legal. Capturing 3 before dropping 12 is
    // judged on an open table, so it is legal, and then 12 decides the groups.
    const Case cases[] = {
        {.name = "solid decides for player 0",
         .dropped = 1 << 3,
         .expectedGroupBall = 3,
         .expectedFirstContact = 3},
        {.name = "stripe decides for player 1",
         .player = 1,
         .dropped = 1 << 11,
         .expectedGroupBall = 3,
         .expectedFirstContact = 11},
        {.name = "solid decides for player 1",
         .player = 1,
         .dropped = 1 << 3,
         .expectedGroupBall = 11,
         .expectedFirstContact = 3},
        {.name = "eight never decides", .dropped = Eight},
        {.name = "cue ball never decides", .dropped = Cue},
        {.name = "decided groups stay",
         .player = 1,
         .groupBall = 2,
         .dropped = 1 << 12,
         .expectedGroupBall = 2},
        {.name = "free play still decides",
         .rules = RuleFreePlay,
         .dropped = 1 << 3,
         .expectedGroupBall = 3,
         .expectedFirstContact = 3},
        {.name = "capture on the open table", .captured = 1 << 3, .expectedLegalPocket = 1},
        {.name = "eight capture never legal here", .captured = Eight},
        {.name = "capture of the other group", .groupBall = 1, .captured = 1 << 12, .expectedGroupBall = 1},
        {.name = "capture of the own group",
         .groupBall = 9,
         .captured = 1 << 12,
         .expectedGroupBall = 9,
         .expectedLegalPocket = 1},
        {.name = "a lower ball's drop decides before a higher capture",
         .dropped = 1 << 3,
         .captured = 1 << 12,
         .expectedGroupBall = 3,
         .expectedFirstContact = 3},
        {.name = "a higher ball's drop comes after a lower capture",
         .dropped = 1 << 12,
         .captured = 1 << 3,
         .expectedGroupBall = 12,
         .expectedFirstContact = 12,
         .expectedLegalPocket = 1},
        {.name = "cue ball crossed",
         .firstContact = 0,
         .reached = 1,
         .expectedFirstContact = 0,
         .expectedMustCross = 0},
        {.name = "cue ball reached the half after a contact", .reached = 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Game game = clearedGame();
        spreadBalls(game.world);
        game.match.ruleFlags = c.rules;
        game.match.currentPlayer = c.player;
        game.match.groupBall = c.groupBall;
        game.shot.firstContact = c.firstContact;
        game.match.mustCross = RuleMustCrossHalf;
        // Sets each ball's pocket to match capturedMask, so a captured ball shows pocket 1.
        for (int i = 0; i < BallCount; i++)
        {
            game.world.balls[i].pocket = (c.captured & (1 << i)) ? 1 : 0;
        }
        StepEvents events;
        events.droppedMask = c.dropped;
        events.capturedMask = c.captured;
        events.cueReachedHalf = c.reached;
        // The function takes its events straight from the StepEvents and runs no physics of its
        // own.
        applyStepEvents(game.referee, game.match, game.shot, game.world, events);
        EXPECT_EQ(game.match.groupBall, c.expectedGroupBall);
        // judgedFirstContact reports the deciding ball standing in for the first contact.
        EXPECT_EQ(judgedFirstContact(game.referee, game.shot), c.expectedFirstContact);
        // The shot's own record of the ball actually touched first is never overwritten.
        EXPECT_EQ(game.shot.firstContact, c.firstContact);
        EXPECT_EQ(game.referee.legalPocket, c.expectedLegalPocket);
        EXPECT_EQ(game.match.mustCross, c.expectedMustCross);
    }
}
