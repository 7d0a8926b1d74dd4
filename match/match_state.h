// The state of one game of eight-ball: the phase, whose turn it is, the groups, the per-player foul
// counts and target pockets, the seven switchable rule options, the two predicates that say which
// balls the shooter may play, and the rack that starts a new game.
#pragma once

#include "base/random.h"
#include "physics/world.h"

enum GamePhase
{
    PhaseGameOver = 0, // decided; nothing moves until a new game
    PhaseRolling = 1,  // a shot is running
    PhaseAiming = 2,   // turning the aim and charging the shot
    PhasePlacing = 3,  // moving the cue ball in hand within the head area
};

// Rule k of the rules menu is bit k - 1 of ruleFlags; bits 7 and above carry no meaning.
constexpr int RuleLageverbesserung = 1; // re-spotting gives ball in hand
constexpr int RuleRespotAfterFoul = 2;  // every foul re-spots the cue ball
constexpr int RuleMustCrossHalf = 4;    // a cue ball placed in hand must cross x = 0 before a contact
constexpr int RuleFreePlay = 8;         // every ball legal, no groups, no eight-ball endings
constexpr int RuleOppositePocket = 16;  // the eight goes into the pocket opposite the last own ball's
constexpr int RuleMustHitBall = 32;     // the cue ball must touch a legal ball first
constexpr int RuleThreeFouls = 64;      // the third foul in a row loses
constexpr int RuleCount = 7;
constexpr int RuleOptionBits = (1 << RuleCount) - 1;
// The rule word is 16 bits wide. Its bits above the seven options carry no meaning, but the rules
// menu's digit keys 8 and 9 reach two of them and a new game has always had all of them set, as
// saved games and recorded outputs show; they are kept as they are.
constexpr int RuleWordBits = 0xffff;
constexpr int RuleSpareBits = RuleWordBits & ~RuleOptionBits;
constexpr int DefaultRuleFlags =
    RuleLageverbesserung | RuleMustCrossHalf | RuleOppositePocket | RuleMustHitBall | RuleThreeFouls | RuleSpareBits;
static_assert(DefaultRuleFlags == 0xfff5);

// The spots lie halfway between the centre and the end cushions.
constexpr double HeadSpotX = TableHalfLength / 2.0; // cue ball start and re-spot; also the head line
constexpr double HeadSpotY = 0.0;
constexpr double FootSpotX = -HeadSpotX; // rack centre, where the eight lies
constexpr double FootSpotY = 0.0;
static_assert(HeadSpotX == 0.71 && FootSpotX == -0.71, "the spots to the bit");

constexpr int PlayerCount = 2;
constexpr int FoulsToLose = 3; // fouls in a row under rule 7 that lose the game

// The standing of one game between the shots: phase, turn, groups, fouls, targets and the options.
// A fresh value is the state before the first rack.
struct Match
{
    int gamePhase = PhaseGameOver;          // a GamePhase
    int currentPlayer = 0;                  // 0 or 1
    int groupBall = 0;                      // 0 = open table; else a ball of player 0's group
    int foulCount[PlayerCount] = {};        // fouls in a row per player, counted while rule 7 is on
    int targetPocket[PlayerCount] = {};     // pocket 1..6 for the eight under rule 5, 0 = not yet fixed
    int mustCross = 0;                      // non-zero while a cue ball placed in hand must cross x = 0
    int ruleFlags = DefaultRuleFlags;       // the rule options
};

template <class Visit>
constexpr void visitFields(Match& match, Visit&& visit)
{
    auto& [gamePhase, currentPlayer, groupBall, foulCount, targetPocket, mustCross, ruleFlags] = match;
    visit(gamePhase, {"gamePhase", PhaseGameOver, PhasePlacing}), visit(currentPlayer, {"currentPlayer", 0, PlayerCount - 1});
    visit(groupBall, {"groupBall", 0, BallCount - 1}), visit(foulCount, {"foulCount", 0, FoulsToLose});
    visit(targetPocket, {"targetPocket", 0, PocketCount});
    visit(mustCross, {"mustCross", 0, RuleMustCrossHalf, RuleMustCrossHalf});
    visit(ruleFlags, {"ruleFlags", 0, RuleWordBits, RuleWordBits});
}

// Player 1's group is the other one: flipping bit 3 of a ball number (1..7 against 9..15) turns a
// ball of one group into one of the other, so a ball of player p's group seen from player 0 is this.
constexpr int seenByPlayerZero(int ball, int player)
{
    return ball ^ (player << 3);
}

int shooterPlaysStripes(const Match& match);
int mayPlayEight(const Match& match, const World& world);
int isLegalBall(const Match& match, int number, int eightAllowed);
void rackBalls(Match& match, World& world, Random& random);
// The standing of a position set up by hand, as the rules can reach it; each returns 1, or 0 with the
// reason written.
int checkEightPresent(const Match& match, const World& world, char* reason, int size);
int checkFoulCounts(const Match& match, char* reason, int size);
int checkLegalBallLeft(const Match& match, const World& world, char* reason, int size);
