#include "match/referee.h"

#include "app/frame_clock.h"

const char* const messageTable[MessageCount] = {
    "Foul: Weisse Kugel versenkt!",
    "Foul: Unkorrekte Kugel versenkt!",
    " hat verloren: Kugel 8 vorzeitig versenkt!",
    " hat gewonnen!",
    "Foul: Keine Kugel angespielt!",
    "Foul: Unkorrekte Kugel angespielt!",
    " hat verloren: Drei Fouls in Folge!",
    "Foul: Tischhaelfte nicht ueberquert!",
    " hat verloren: Kugel 8 in falsches Loch versenkt!",
};
const char* const playerNames[2] = {"Spieler 1", "Spieler 2"};
int messageId;
double messageExpiry;

void setMessage(int code)
{
    messageExpiry = clockNow + MessageDuration;
    messageId = code;
}

void endTurn(int code)
{
    setMessage(code);
}

void evaluateShot()
{
}
