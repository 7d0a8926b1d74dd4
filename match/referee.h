// The referee: weighs what the physics recorded in each step (groups, legal captures, the crossed
// centre line), judges every shot once all balls have stopped, by the eight-ball rules and the rule
// options, and holds the current message the overlay shows.
#pragma once

#include "match/match_state.h"
#include "match/shot.h"
#include "physics/world.h"

constexpr int MsgWithPlayer = 0x1000; // the shooter's name goes in front, and the game is decided
constexpr int MsgWelcome = 255;       // the overlay's welcome lines
constexpr int MessageCount = 9;

// The codes the referee raises: the low twelve bits index messageTable.
constexpr int MsgCueBallPocketed = 0;
constexpr int MsgWrongBallPocketed = 1;
constexpr int MsgEightTooEarly = MsgWithPlayer | 2;
constexpr int MsgWon = MsgWithPlayer | 3;
constexpr int MsgNoBallTouched = 4;
constexpr int MsgWrongBallTouched = 5;
constexpr int MsgThreeFouls = MsgWithPlayer | 6;
constexpr int MsgHalfNotCrossed = 7;
constexpr int MsgEightWrongPocket = MsgWithPlayer | 8;
constexpr double MessageDuration = 5.0; // seconds
constexpr int NoMessage = -1;           // a verdict's message for a clean shot

// Text tables as characters rather than pointers, so they are constant data with nothing to relocate.
constexpr int MessageTextSize = 56; // bytes of the longest message with its terminating zero, and some
constexpr int PlayerNameSize = 16;
extern const char messageTable[MessageCount][MessageTextSize];
extern const char playerNames[PlayerCount][PlayerNameSize];

// The current message and the referee's weighing of the running shot. A fresh value shows no
// message and has weighed nothing.
struct Referee
{
    double messageExpiry = 0.0; // clockNow at which the current message has faded out
    int messageId = 0;          // current message code
    int groupDecider = 0;       // object ball whose drop gave the shooter a group in this shot, 0 = none
    int legalPocket = 0;        // 1..6: pocket of the latest legal capture of this shot, 0 = none
};

template <class Visit>
constexpr void visitFields(Referee& referee, Visit&& visit)
{
    auto& [messageExpiry, messageId, groupDecider, legalPocket] = referee;
    visit(messageExpiry, {"messageExpiry"}), visit(messageId, {"messageId", 0, MsgWithPlayer | (MessageCount - 1)});
    visit(groupDecider, {"groupDecider", 0, BallCount - 1}), visit(legalPocket, {"legalPocket", 0, PocketCount});
}

// What a judged shot did, from the shooter's side: the one account of a shot that the game, the
// computer, the simulator and the module read. Everything in it is fixed when the referee judges, before
// a re-spot moves the cue ball, so a dropped cue ball still names its pocket.
struct Verdict
{
    int judged = 0;                   // 1 once the shot has been judged; 0 = no shot ended
    int shooter = 0;                  // player 0 or 1 who played the shot
    int droppedMask = 0;              // bit n: ball n's fall ended in this shot
    int dropPockets[BallCount] = {};  // pocket 1..6 that captured dropped ball n, 0 = none
    int dropMouths[BallCount] = {};   // pocket mouth dropped ball n left through (dropPocket), 0 = none
    int firstContact = 0;             // first ball touched, as the rules count it; 0 = none
    int rawFirstContact = 0;          // first ball the cue ball actually touched; 0 = none
    int cushionMask = 0;              // cushionBit of every cushion the cue ball struck
    int cushionCount = 0;             // different cushions the cue ball struck
    int pottedLegal = 0;              // 1: a ball the shooter was allowed to play dropped
    int foul = 0;                     // 1: the rules call the shot a foul (a third foul loses as well)
    int message = NoMessage;          // the code raised, NoMessage for a clean shot
    int groupDecider = 0;             // the ball whose drop gave the shooter a group, 0 = none
    int won = 0;                      // 1: the shot won the game for the shooter
    int lost = 0;                     // 1: the shot lost the game for the shooter
    int keepsTurn = 0;                // 1: the game goes on and the shooter plays again
    int nextPlayer = 0;               // the player to move after the shot (the shooter once decided)
};

int isKnownMessage(int code);
int isFoulMessage(int code);
int judgedFirstContact(const Referee& referee, const Shot& shot);
int dropPocket(const Ball& ball);
void setMessage(Referee& referee, int code, double now);
double messageTimeLeft(const Referee& referee, double now);
int hasHadMessage(const Referee& referee);
int formatMessage(const Referee& referee, int currentPlayer, char* text, int size);
int formatMessageFor(const Referee& referee, const char* shooterName, char* text, int size);
void startShot(Referee& referee, World& world, Match& match, Shot& shot, double now);
void applyStepEvents(Referee& referee, Match& match, Shot& shot, const World& world, const StepEvents& events);
void endTurn(Referee& referee, World& world, Match& match, Shot& shot, double now, int code);
Verdict evaluateShot(Referee& referee, World& world, Match& match, Shot& shot, double now);
