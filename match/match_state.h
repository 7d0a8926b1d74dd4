// The state of one game of eight-ball: the phase, whose turn it is, the groups, the per-player foul
// counts and target pockets, the seven switchable rule options, the two predicates that say which
// balls the shooter may play, and the rack that starts a new game.
#pragma once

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
constexpr int DefaultRuleFlags = 0xfff5;
constexpr int RuleCount = 7;

// The spots lie halfway between the centre and the end cushions.
constexpr double HeadSpotX = TableHalfLength / 2.0; // cue ball start and re-spot; also the head line
constexpr double HeadSpotY = 0.0;
constexpr double FootSpotX = -HeadSpotX; // rack centre, where the eight lies
constexpr double FootSpotY = 0.0;
static_assert(HeadSpotX == 0.71 && FootSpotX == -0.71, "the spots to the bit");

constexpr int PlayerCount = 2;

// The match as one value, so several tables can take turns in the one game.
struct MatchState
{
    int gamePhase, currentPlayer, groupBall, mustCross, ruleFlags, legalPocket;
    int foulCount[PlayerCount];
    int targetPocket[PlayerCount];
};

extern int gamePhase;                 // a GamePhase
extern int currentPlayer;             // 0 or 1
extern int groupBall;                 // 0 = open table; else a ball of player 0's group
extern int foulCount[PlayerCount];    // fouls in a row per player, counted while rule 7 is on
extern int targetPocket[PlayerCount]; // pocket 1..6 for the eight under rule 5, 0 = not yet fixed
extern int mustCross;                 // non-zero while a cue ball placed in hand must cross x = 0
extern int ruleFlags;                 // the rule options
extern int legalPocket;               // 1..6: pocket of the latest legal capture of this shot, 0 = none

void resetMatch();
void saveMatch(MatchState& state);
void restoreMatch(const MatchState& state);
int mayPlayEight();
int isLegalBall(int number, int eightAllowed);
void rackBalls();
