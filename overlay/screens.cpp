#include "overlay/screens.h"

#include <GL/freeglut.h>

#include <cassert>
#include <cstdio>

#include "base/version.h"
#include "match/referee.h"
#include "overlay/text.h"

const char* const helpLines[HelpLineCount + 1] = {
    "Beenden:\t [Q] oder [Esc]",
    "Ansicht wechseln:\t [F1] bis [F5]",
    "Ansicht aendern:\t [BildHoch] / [BildRunter] und [+] / [-]",
    "Zielen:\t [PfeilLinks] und [PfeilRechts]",
    "Genauer zielen:\t [Shift]+[PfeilLinks] / [Shift]+[PfeilRechts]",
    "Schuss:\t [Leertaste] oder [PfeilUnten] halten",
    "Lageverbesserung\t mit den Pfeiltasten, [Enter] bestaetigt",
    "Cheats:\t [D] Zielhilfe, [V] Kugelgeschwindigkeiten anzeigen",
    "Sonstiges:\t [N] Neues Spiel [R] Spielregeln einstellen",
    nullptr,
};

// Rule k of the menu is bit k - 1 of ruleFlags; its "ein" or "aus" goes between the brackets.
const char* const ruleLines[RuleCount + 1] = {
    "1  [      ]  Lageverbesserung",
    "2  [      ]  Weisse nach jedem Foul neu aufsetzen",
    "3  [      ]  Weisse muss nach Neuaufsetzen Tischhaelfte ueberqueren",
    "4  [      ]  Freies Spiel (ohne Ganze/Halbe, ohne 8)",
    "5  [      ]  Acht muss in gegenueberliegendes Loch versenkt werden",
    "6  [      ]  Es muss eine (korrekte) Kugel beruehrt werden",
    "7  [      ]  Verloren nach 3 Fouls in Folge",
    nullptr,
};

namespace
{

void* const LargeFont = GLUT_BITMAP_HELVETICA_18; // messages, titles, player names
void* const LineFont = GLUT_BITMAP_HELVETICA_12;  // panel lines, rule states, version
void* const SmallFont = GLUT_BITMAP_HELVETICA_10; // second welcome line

constexpr int PanelBoxTop = 10;     // pixels
constexpr int PanelBoxIndent = 10;  // pixels between the panel's left edge and its box
constexpr int PanelTextIndent = 20; // pixels between the panel's left edge and its text
constexpr int PanelTitleY = 36;     // baseline of the title
constexpr int PanelFirstLineY = 58; // baseline of the first line
constexpr int RuleStateCentre = 50; // pixels right of the left edge: middle of the brackets

constexpr int MessageX = 10;
constexpr int MessageY = 24;
constexpr int WelcomeSecondY = 42;
constexpr int VersionRightInset = 8;
constexpr int VersionY = 20;
constexpr int MessageBufferSize = 256;
constexpr double MessageFadeTime = 1.0; // seconds before expiry at which the fade starts

constexpr int NameRightInset = 34;   // pixels from the right edge to the end of a name
constexpr int FirstNameInset = 32;   // pixels from the bottom to the baseline of "Spieler 1"
constexpr int SecondNameInset = 10;  // pixels from the bottom to the baseline of "Spieler 2"
constexpr int GroupIconInset = 28;   // pixels from the right edge to a group icon
constexpr int FirstGroupInset = 50;  // pixels from the bottom to the top of player 1's group icon
constexpr int SecondGroupInset = 28; // pixels from the bottom to the top of player 2's group icon
constexpr int IconLeft = 8;          // pixels from the left edge to the first icon
constexpr int IconRowInset = 52;     // pixels from the bottom to the top of the upper icon row
constexpr int IconPitch = 24;        // pixels between neighbouring icons; the quads overlap
constexpr int IconsPerRow = 8;

// Packed 0xAARRGGBB. The box colour darkens what lies behind it through its blend function.
constexpr PackedColor BoxGrey = 0x808080;
constexpr PackedColor TextWhite = 0xffffff;
constexpr PackedColor OtherPlayerBlue = 0x40c0;
constexpr PackedColor IconWhite = 0xc0ffffff;

constexpr const char* WelcomeLine = "Willkommen zu Vorl's kleiner Billardsimulation!";
constexpr const char* HelpHint = "Druecken Sie [H], um Hilfe zu erhalten.";
constexpr const char* HurryHint = "[S] beschleunigt den Computer";

} // namespace

// A fresh game's panels carry their layout as constants, so that a game lays out without a window;
// the font measured here must give the same boxes, or text would run past them.
void checkPanelLayout()
{
    printf(" Text");
    assert(isLaidOutByFont(Panels{}));
}

void layoutPanel(Panel& panel, const char* const* lines)
{
    panel.width = 0;
    panel.bottom = PanelTop;
    for (const char* const* line = lines; *line != nullptr; line++)
    {
        const int width = textWidth(LineFont, *line);
        if (width > panel.width)
        {
            panel.width = width;
        }
        panel.bottom += PanelLineHeight;
    }
    panel.width += PanelMargin;
    panel.offset = 0;
    panel.target = 0;
    panel.open = 0;
}

// 1 when both panels' sizes are those the overlay's font measures for their lines.
int isLaidOutByFont(const Panels& panels)
{
    Panel help;
    Panel rules;
    layoutPanel(help, helpLines);
    layoutPanel(rules, ruleLines);
    return panels.helpPanel.width == help.width && panels.helpPanel.bottom == help.bottom &&
           panels.rulesPanel.width == rules.width && panels.rulesPanel.bottom == rules.bottom;
}

int drawPanelBox(const Panel& panel)
{
    const int left = panel.offset - panel.width;
    glEnable(GL_BLEND);
    setColor(BoxGrey);
    // Multiplies the scene behind the box by 1 - 128/255, about one half.
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glBegin(GL_QUADS);
    glVertex2i(left + PanelBoxIndent, PanelBoxTop);
    glVertex2i(left + PanelBoxIndent, panel.bottom);
    glVertex2i(left + panel.width, panel.bottom);
    glVertex2i(left + panel.width, PanelBoxTop);
    glEnd();
    glDisable(GL_BLEND);
    setColor(TextWhite);
    return left;
}

// Full strength until one second before expiry, then a linear fade; additive, so the brightness
// is the colour itself.
void drawMessage(const Game& game, const RenderState& render)
{
    const Referee& referee = game.referee;
    double strength = messageTimeLeft(referee, game.clock.clockNow);
    if (strength < 0.0)
    {
        return;
    }
    if (strength > MessageFadeTime)
    {
        strength = MessageFadeTime;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor3d(strength, strength, strength);
    char text[MessageBufferSize];
    if (referee.messageId == MsgWelcome)
    {
        drawText(MessageX, MessageY, LargeFont, WelcomeLine);
        drawText(MessageX, WelcomeSecondY, SmallFont, HelpHint);
        drawTextRight(render.windowWidth - VersionRightInset, VersionY, LineFont, GameVersion);
    }
    // A code outside the table has no text and draws nothing.
    else if (formatMessageFor(referee, seatName(render, game.match.currentPlayer), text, sizeof text))
    {
        drawText(MessageX, MessageY, LargeFont, text);
    }
}

// The computer's line names the seat, so "Computer 1" and "Computer 2" tell themselves apart.
int formatComputerLine(const ComputerTurnView& computer, const char* name, char* text, int size)
{
    switch (computer.shows)
    {
    case ComputerShowsThinking:
        return snprintf(text, size, "%s denkt nach ...", name) > 0;
    case ComputerShowsCalledShot:
        if (computer.targetBall == 0)
        {
            return snprintf(text, size, "%s spielt ohne Ansage", name) > 0;
        }
        if (computer.targetPocket == 0)
        {
            return snprintf(text, size, "%s spielt Kugel %d", name, computer.targetBall) > 0;
        }
        return snprintf(text, size, "%s spielt Kugel %d in Loch %d", name, computer.targetBall,
                        computer.targetPocket) > 0;
    default:
        return 0;
    }
}

// In the computer's turn its line takes the message's place: the message left from the turn before
// (a person's foul, the other computer's) would read as if it were about the computer's shot. While
// its shot rolls, the seat named is the shooter's, still the player to move. Below stands the hurry
// key until it is pressed, in the welcome hint's small font.
void drawComputerLines(const Game& game, const RenderState& render, const ComputerTurnView& computer)
{
    char text[MessageBufferSize];
    if (!formatComputerLine(computer, seatName(render, game.match.currentPlayer), text, sizeof text))
    {
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    setColor(TextWhite);
    drawText(MessageX, MessageY, LargeFont, text);
    if (!computer.hurried && game.match.gamePhase != PhaseRolling)
    {
        drawText(MessageX, WelcomeSecondY, SmallFont, HurryHint);
    }
}

void drawHelpScreen(const Panel& panel)
{
    const int left = drawPanelBox(panel);
    drawText(left + PanelTextIndent, PanelTitleY, LargeFont, "Tastaturhilfe");
    for (int k = 0; k < HelpLineCount; k++)
    {
        drawLabelledText(left + PanelTextIndent, PanelFirstLineY + PanelLineHeight * k, LineFont,
                         helpLines[k]);
    }
}

void drawRulesScreen(const Panel& panel, int ruleFlags)
{
    const int left = drawPanelBox(panel);
    drawText(left + PanelTextIndent, PanelTitleY, LargeFont, "Regel-Tuning");
    for (int k = 0; k < RuleCount; k++)
    {
        const int y = PanelFirstLineY + PanelLineHeight * k;
        drawText(left + PanelTextIndent, y, LineFont, ruleLines[k]);
        drawTextCentred(left + RuleStateCentre, y, LineFont, (ruleFlags & (1 << k)) ? "ein" : "aus");
    }
}

// The player to move is written in white, the other in blue; beside each name stands one ball of
// that player's group, and below the message area one icon for every ball still in play.
void drawBallOverview(const Game& game, const RenderState& render)
{
    const int width = render.windowWidth;
    const int height = render.windowHeight;
    const int currentPlayer = game.match.currentPlayer;
    const int groupBall = game.match.groupBall;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    setColor(currentPlayer == 0 ? TextWhite : OtherPlayerBlue);
    drawTextRight(width - NameRightInset, height - FirstNameInset, LargeFont, seatName(render, 0));
    setColor(currentPlayer == 0 ? OtherPlayerBlue : TextWhite);
    drawTextRight(width - NameRightInset, height - SecondNameInset, LargeFont, seatName(render, 1));

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, render.textures[TexBallOverview]);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setColor(IconWhite);
    glBegin(GL_QUADS);
    if (groupBall > 0)
    {
        drawBallIcon(width - GroupIconInset, height - FirstGroupInset, groupBall);
        drawBallIcon(width - GroupIconInset, height - SecondGroupInset, seenByPlayerZero(groupBall, 1));
    }
    for (int ball = 0; ball < BallCount; ball++)
    {
        if (game.world.balls[ball].onTable == 1)
        {
            drawBallIcon(IconLeft + IconPitch * (ball % IconsPerRow),
                         height - IconRowInset + IconPitch * (ball / IconsPerRow), ball);
        }
    }
    glEnd();
}

void overlayPass(const Game& game, const RenderState& render, const ComputerTurnView& computer)
{
    const Panels& panels = game.panels;
    begin2D(render.windowWidth, render.windowHeight);
    // The welcome belongs to no turn, so it keeps its place for its few seconds even when the
    // computer breaks.
    const Referee& referee = game.referee;
    const int welcome = referee.messageId == MsgWelcome && messageTimeLeft(referee, game.clock.clockNow) >= 0.0;
    if (computer.shows == ComputerShowsNothing || welcome)
    {
        drawMessage(game, render);
    }
    else
    {
        drawComputerLines(game, render, computer);
    }
    if (panels.helpPanel.offset != 0)
    {
        drawHelpScreen(panels.helpPanel);
    }
    if (panels.rulesPanel.offset != 0)
    {
        drawRulesScreen(panels.rulesPanel, game.match.ruleFlags);
    }
    drawBallOverview(game, render);
    end2D();
    assert(isInFrameState());
}
