// The referee: weighs what the physics recorded in each step (groups, legal captures, the crossed
// centre line), judges every shot once all balls have stopped, by the eight-ball rules and the rule
// options, and holds the current message the overlay shows.
#pragma once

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

// The current message as one value, so several tables can take turns in the one game.
struct RefereeState
{
    int messageId;
    double messageExpiry;
};

extern const char* const messageTable[]; // MessageCount rows
extern const char* const playerNames[];  // PlayerCount rows
extern int messageId;                    // current message code
extern double messageExpiry;             // clockNow at which the current message has faded out

void resetReferee();
void saveReferee(RefereeState& state);
void restoreReferee(const RefereeState& state);
void setMessage(int code);
int formatMessage(char* text, int size);
void applyStepEvents();
void endTurn(int code);
void evaluateShot();
