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

int isKnownMessage(int code);
int judgedFirstContact(const Referee& referee, const Shot& shot);
int dropPocket(const Ball& ball);
void setMessage(Referee& referee, int code, double now);
int formatMessage(const Referee& referee, int currentPlayer, char* text, int size);
int formatMessageFor(const Referee& referee, const char* shooterName, char* text, int size);
void startShot(Referee& referee, World& world, Match& match, Shot& shot, double now);
void applyStepEvents(Referee& referee, Match& match, Shot& shot, const World& world, const StepEvents& events);
void endTurn(Referee& referee, World& world, Match& match, Shot& shot, double now, int code);
void evaluateShot(Referee& referee, World& world, Match& match, Shot& shot, double now);
