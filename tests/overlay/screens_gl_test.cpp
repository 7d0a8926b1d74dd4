#include "overlay/screens.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "base/version.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "overlay/text.h"
#include "physics/world.h"
#include "render/colors.h"
#include "render/textures.h"
#include "support/game_support.h"
#include "support/gl_support.h"

namespace
{

unsigned char drawn[FrameBytes];
unsigned char expected[FrameBytes];

// The brightest red value within a rectangle of overlay pixels.
int brightestIn(const unsigned char* frame, int x0, int y0, int x1, int y1)
{
    int brightest = 0;
    for (int y = y0; y <= y1; y++)
    {
        for (int x = x0; x <= x1; x++)
        {
            const int red = pixelAt(frame, x, y)[0];
            brightest = red > brightest ? red : brightest;
        }
    }
    return brightest;
}

// Whether two frames differ anywhere inside the rectangle.
bool differIn(const unsigned char* a, const unsigned char* b, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y <= y1; y++)
    {
        for (int x = x0; x <= x1; x++)
        {
            if (memcmp(pixelAt(a, x, y), pixelAt(b, x, y), 3) != 0)
            {
                return true;
            }
        }
    }
    return false;
}

int widestLine(const char* const* lines)
{
    int widest = 0;
    for (const char* const* line = lines; *line != nullptr; line++)
    {
        const int width = textWidth(GLUT_BITMAP_HELVETICA_12, *line);
        widest = width > widest ? width : widest;
    }
    return widest;
}

// Whether the rectangle holds a pixel of exactly this colour.
bool holdsColour(const unsigned char* frame, int x0, int y0, int x1, int y1, int r, int g, int b)
{
    for (int y = y0; y <= y1; y++)
    {
        for (int x = x0; x <= x1; x++)
        {
            const unsigned char* p = pixelAt(frame, x, y);
            if (p[0] == r && p[1] == g && p[2] == b)
            {
                return true;
            }
        }
    }
    return false;
}

// The ball icons come from the real atlas, generated once for the suite as at start-up.
class Screens : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        buildTextures(renderState.textures, renderState.detail);
    }

    Game game;
};

} // namespace

// A fresh game's panels carry the layout the font measures: each box as wide as its widest line
// plus the margin and as tall as its lines. Laying a panel out closes it, whatever it held, and a
// box one pixel off is not the font's.
TEST_F(Screens, LayoutSizesEachPanelByItsLinesAndStartsItClosed)
{
    const Panels fresh;
    EXPECT_TRUE(isLaidOutByFont(fresh));
    Panel help{1, 5, 5, 5, 5};
    Panel rules{1, 5, 5, 5, 5};
    layoutPanel(help, helpLines);
    layoutPanel(rules, ruleLines);
    EXPECT_EQ(help.bottom, 200);
    EXPECT_EQ(rules.bottom, 168);
    EXPECT_EQ(help.width, widestLine(helpLines) + 30);
    EXPECT_EQ(rules.width, widestLine(ruleLines) + 30);
    EXPECT_EQ(help.open + help.offset + help.target, 0);
    EXPECT_EQ(rules.open + rules.offset + rules.target, 0);
    EXPECT_EQ(fresh.helpPanel.width, help.width);
    EXPECT_EQ(fresh.helpPanel.bottom, help.bottom);
    EXPECT_EQ(fresh.rulesPanel.width, rules.width);
    EXPECT_EQ(fresh.rulesPanel.bottom, rules.bottom);
    EXPECT_EQ(fresh.helpPanel.open + fresh.helpPanel.offset + fresh.helpPanel.target, 0);
    EXPECT_EQ(fresh.rulesPanel.open + fresh.rulesPanel.offset + fresh.rulesPanel.target, 0);

    const struct
    {
        int helpWidth, helpBottom, rulesWidth, rulesBottom; // changes to the fresh layout
    } offLayouts[] = {{1, 0, 0, 0}, {0, -16, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 16}};
    for (const auto& c : offLayouts)
    {
        Panels panels;
        panels.helpPanel.width += c.helpWidth;
        panels.helpPanel.bottom += c.helpBottom;
        panels.rulesPanel.width += c.rulesWidth;
        panels.rulesPanel.bottom += c.rulesBottom;
        EXPECT_FALSE(isLaidOutByFont(panels))
            << c.helpWidth << " " << c.helpBottom << " " << c.rulesWidth << " " << c.rulesBottom;
    }
}

// The box halves what lies behind it (1 - 128/255) from 10 px right of the panel's left edge to its
// right edge and from y 10 to the bottom; the panel's left edge is offset - width.
TEST_F(Screens, PanelBoxDarkensTheSceneWhereThePanelHasSlidIn)
{
    const int offsets[] = {300, 120, 20};
    for (int offset : offsets)
    {
        game = clearedGame();
        const Panel panel{1, 300, 200, 300, offset};
        startPixelFrame(200.0f / 255.0f);
        const int left = drawPanelBox(panel);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        captureFrame(drawn);
        end2D();
        EXPECT_EQ(left, offset - 300);
        const int boxLeft = left + 10 > 0 ? left + 10 : 0;
        const int darkened = 200 * (255 - 128) / 255;
        const struct
        {
            int x, y;
            int value;
        } probes[] = {
            {boxLeft, 10, darkened},  {offset - 1, 10, darkened}, {offset - 1, 199, darkened},
            {boxLeft, 199, darkened}, {offset, 100, 200},         {boxLeft + 1, 9, 200},
            {boxLeft + 1, 200, 200},  {offset + 50, 150, 200},
        };
        for (const auto& probe : probes)
        {
            EXPECT_NEAR(pixelAt(drawn, probe.x, probe.y)[1], probe.value, 1)
                << "offset " << offset << " at " << probe.x << "," << probe.y;
        }
        if (left + 10 > 0)
        {
            EXPECT_EQ(pixelAt(drawn, left + 9, 100)[1], 200) << "offset " << offset;
        }
    }
}

// The panel text is opaque white and slides with the box; only the visible part is drawn.
TEST_F(Screens, HelpScreenWritesWhiteTextInsideItsBox)
{
    game = clearedGame();
    game.panels.helpPanel.offset = game.panels.helpPanel.width;
    startPixelFrame(0.0f);
    drawHelpScreen(game.panels.helpPanel);
    captureFrame(drawn);
    end2D();
    EXPECT_EQ(brightestIn(drawn, 20, 20, 200, 40), 255);
    EXPECT_EQ(brightestIn(drawn, 20, 180, game.panels.helpPanel.width - 1, 199), 255);
    EXPECT_EQ(brightestIn(drawn, game.panels.helpPanel.width, 0, FrameWidth - 1, 250), 0);
    EXPECT_EQ(brightestIn(drawn, 0, 201, FrameWidth - 1, 260), 0);

    game.panels.helpPanel.offset = game.panels.helpPanel.width / 2;
    startPixelFrame(0.0f);
    drawHelpScreen(game.panels.helpPanel);
    captureFrame(drawn);
    end2D();
    EXPECT_EQ(brightestIn(drawn, 0, 40, game.panels.helpPanel.offset - 1, 199), 255);
    EXPECT_EQ(brightestIn(drawn, game.panels.helpPanel.offset, 0, FrameWidth - 1, 250), 0);
}

// Switching a rule changes its "ein"/"aus" in the next drawing, in that rule's line and nowhere else.
TEST_F(Screens, RulesScreenShowsEachRuleState)
{
    for (int rule = 0; rule < RuleCount; rule++)
    {
        game = clearedGame();
        game.panels.rulesPanel.offset = game.panels.rulesPanel.width;
        startPixelFrame(0.0f);
        drawRulesScreen(game.panels.rulesPanel, game.match.ruleFlags);
        captureFrame(expected);
        end2D();
        game.match.ruleFlags ^= 1 << rule;
        startPixelFrame(0.0f);
        drawRulesScreen(game.panels.rulesPanel, game.match.ruleFlags);
        captureFrame(drawn);
        end2D();
        const int baseline = 58 + 16 * rule;
        EXPECT_TRUE(differIn(drawn, expected, 55, baseline - 12, 85, baseline + 3)) << "rule " << rule + 1;
        EXPECT_FALSE(differIn(drawn, expected, 0, 0, FrameWidth - 1, baseline - 13)) << "rule " << rule + 1;
        EXPECT_FALSE(differIn(drawn, expected, 0, baseline + 4, FrameWidth - 1, FrameHeight - 1))
            << "rule " << rule + 1;
        EXPECT_FALSE(differIn(drawn, expected, 86, 0, FrameWidth - 1, FrameHeight - 1))
            << "rule " << rule + 1;
    }
}

// A message set at t shows at full white until t + 4 s, at half brightness at t + 4.5 s and not at
// all after t + 5 s.
TEST_F(Screens, MessageFadesDuringItsLastSecond)
{
    const struct
    {
        double age; // seconds since the message was set
        int brightest;
    } cases[] = {{0.0, 255}, {4.0, 255}, {4.5, 128}, {4.9, 26}, {5.01, 0}, {30.0, 0}};
    for (const auto& c : cases)
    {
        game = clearedGame();
        game.match.currentPlayer = 1;
        game.clock.clockNow = 10.0;
        setMessage(game.referee, 0x1003, game.clock.clockNow);
        game.clock.clockNow = 10.0 + c.age;
        startPixelFrame(0.0f);
        drawMessage(game, renderState);
        captureFrame(drawn);
        end2D();
        EXPECT_NEAR(brightestIn(drawn, 10, 6, 400, 30), c.brightest, 1) << "age " << c.age;
    }
}

// A message with the player flag is the current player's name followed directly by the text; the
// plain codes show their text; the welcome shows two lines and the version at the right edge; codes
// without a text draw nothing.
TEST_F(Screens, MessageTextDependsOnTheCode)
{
    const struct
    {
        int code;
        int player;
        const char* text; // null: nothing drawn
    } cases[] = {
        {0x1003, 1, "Spieler 2 hat gewonnen!"},
        {0x1008, 0, "Spieler 1 hat verloren: Kugel 8 in falsches Loch versenkt!"},
        {7, 1, "Foul: Tischhaelfte nicht ueberquert!"},
        {0, 0, "Foul: Weisse Kugel versenkt!"},
        {9, 0, nullptr},
        {0x1009, 0, nullptr},
        {0x1fff, 1, nullptr},
        {-1, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        game = clearedGame();
        game.match.currentPlayer = c.player;
        setMessage(game.referee, c.code, game.clock.clockNow);
        startPixelFrame(0.0f);
        drawMessage(game, renderState);
        captureFrame(drawn);
        end2D();
        startPixelFrame(0.0f);
        if (c.text != nullptr)
        {
            glColor3d(1.0, 1.0, 1.0);
            drawText(10, 24, GLUT_BITMAP_HELVETICA_18, c.text);
        }
        captureFrame(expected);
        end2D();
        EXPECT_EQ(memcmp(drawn, expected, sizeof drawn), 0) << "code " << c.code;
    }

    game = clearedGame();
    setMessage(game.referee, MsgWelcome, game.clock.clockNow);
    startPixelFrame(0.0f);
    drawMessage(game, renderState);
    captureFrame(drawn);
    end2D();
    const int versionStart = FrameWidth - 8 - textWidth(GLUT_BITMAP_HELVETICA_12, GameVersion);
    EXPECT_EQ(brightestIn(drawn, 10, 8, 300, 28), 255);
    EXPECT_EQ(brightestIn(drawn, 10, 33, 300, 44), 255);
    EXPECT_EQ(brightestIn(drawn, versionStart, 10, FrameWidth - 9, 22), 255);
    EXPECT_EQ(brightestIn(drawn, FrameWidth - 8, 0, FrameWidth - 1, 40), 0);
    EXPECT_EQ(brightestIn(drawn, 0, 50, FrameWidth - 1, FrameHeight - 1), 0);
}

// In the computer's turn its line takes the place of the message left from the turn before, with the
// hurry key below until it is pressed or the shot rolls; outside its turn the message shows as ever.
TEST_F(Screens, ComputerLineReplacesTheLastMessage)
{
    constexpr const char* Hint = "[S] beschleunigt den Computer";
    const struct
    {
        int shows, ball, pocket, hurried, phase;
        const char* line; // null: the referee's message
        const char* hint; // null: none
    } cases[] = {
        {ComputerShowsNothing, 0, 0, 0, PhaseAiming, nullptr, nullptr},
        {ComputerShowsThinking, 0, 0, 0, PhaseAiming, "Computer 2 denkt nach ...", Hint},
        {ComputerShowsThinking, 0, 0, 1, PhasePlacing, "Computer 2 denkt nach ...", nullptr},
        {ComputerShowsCalledShot, 3, 2, 0, PhaseAiming, "Computer 2 spielt Kugel 3 in Loch 2", Hint},
        {ComputerShowsCalledShot, 12, 6, 1, PhaseAiming, "Computer 2 spielt Kugel 12 in Loch 6", nullptr},
        {ComputerShowsCalledShot, 3, 2, 0, PhaseRolling, "Computer 2 spielt Kugel 3 in Loch 2", nullptr},
        {ComputerShowsCalledShot, 0, 0, 0, PhaseAiming, "Computer 2 spielt ohne Ansage", Hint},
    };
    RenderState named = renderState;
    named.computerSeats = 3;
    for (const auto& c : cases)
    {
        game = clearedGame();
        game.match.currentPlayer = 1;
        game.match.gamePhase = c.phase;
        setMessage(game.referee, MsgNoBallTouched, game.clock.clockNow);
        ComputerTurnView view;
        view.shows = c.shows;
        view.targetBall = c.ball;
        view.targetPocket = c.pocket;
        view.hurried = c.hurried;
        startPixelFrame(0.0f);
        end2D();
        overlayPass(game, named, view);
        captureFrame(drawn);
        startPixelFrame(0.0f);
        end2D();
        if (c.line == nullptr)
        {
            overlayPass(game, named);
        }
        else
        {
            game.referee.messageExpiry = 0.0;
            overlayPass(game, named);
            begin2D(FrameWidth, FrameHeight);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            glColor3d(1.0, 1.0, 1.0);
            drawText(10, 24, GLUT_BITMAP_HELVETICA_18, c.line);
            if (c.hint != nullptr)
            {
                drawText(10, 42, GLUT_BITMAP_HELVETICA_10, c.hint);
            }
            glDisable(GL_BLEND);
            end2D();
        }
        captureFrame(expected);
        EXPECT_EQ(memcmp(drawn, expected, sizeof drawn), 0) << "line " << (c.line ? c.line : "(message)");
    }

    // The welcome belongs to no turn and stays while the computer thinks about its break.
    game = clearedGame();
    setMessage(game.referee, MsgWelcome, game.clock.clockNow);
    ComputerTurnView thinking;
    thinking.shows = ComputerShowsThinking;
    startPixelFrame(0.0f);
    end2D();
    overlayPass(game, named, thinking);
    captureFrame(drawn);
    startPixelFrame(0.0f);
    end2D();
    overlayPass(game, named);
    captureFrame(expected);
    EXPECT_EQ(memcmp(drawn, expected, sizeof drawn), 0) << "welcome";
}

// The overlay pass starts and ends in the state every frame starts with, with its matrices and
// matrix stacks untouched, whatever it drew.
TEST_F(Screens, OverlayPassLeavesTheFrameState)
{
    game = clearedGame();
    game.panels.helpPanel.offset = 40;
    game.panels.rulesPanel.offset = game.panels.rulesPanel.width;
    game.match.groupBall = 3;
    for (int i = 0; i < BallCount; i++)
    {
        placeBall(game.world, i, 0.0, 0.0);
    }
    startFrame();
    GLint depths[2] = {};
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depths[0]);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depths[1]);
    GLdouble projection[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);

    overlayPass(game, renderState);

    expectFrameState();
    GLint after[2] = {};
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &after[0]);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after[1]);
    EXPECT_EQ(after[0], depths[0]);
    EXPECT_EQ(after[1], depths[1]);
    GLdouble projectionAfter[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projectionAfter);
    EXPECT_EQ(memcmp(projection, projectionAfter, sizeof projection), 0);
    GLdouble m[16] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; i++)
    {
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0);
    }
}

// One icon for every ball still on the table, in two rows of eight at the bottom left: a pocketed
// ball and the cue ball in hand have none, a ball still falling keeps its icon. Each icon is the
// ball's colour at three quarters over the black (icon alpha 192).
TEST_F(Screens, OverviewShowsAnIconForEveryBallOnTheTable)
{
    game = clearedGame();
    for (int i = 0; i < BallCount; i++)
    {
        placeBall(game.world, i, 0.0, 0.0);
    }
    game.world.balls[0].onTable = 0;
    game.world.balls[5].onTable = 0;
    game.world.balls[12].falling = 1;
    startPixelFrame(0.0f);
    drawBallOverview(game, renderState);
    captureFrame(drawn);
    end2D();
    for (int i = 0; i < BallCount; i++)
    {
        // The centre of the icon's disc lies 10 pixels right of and below the corner of its quad.
        const unsigned char* centre =
            pixelAt(drawn, 8 + 24 * (i % 8) + 10, FrameHeight - 52 + 24 * (i / 8) + 10);
        const PackedColor colour = game.world.balls[i].onTable ? BallColors[i] : 0;
        EXPECT_NEAR(centre[0], redOf(colour) * 192 / 255, 2) << "ball " << i;
        EXPECT_NEAR(centre[1], greenOf(colour) * 192 / 255, 2) << "ball " << i;
        EXPECT_NEAR(centre[2], blueOf(colour) * 192 / 255, 2) << "ball " << i;
    }
}

// The player to move is white, the other blue. Beside "Spieler 1" stands game.match.groupBall, beside
// "Spieler 2" the same ball of the other group; a stripe icon is white two pixels below its top,
// where a solid one is coloured. An open table shows no group icons.
TEST_F(Screens, OverviewMarksThePlayerToMoveAndTheGroups)
{
    const struct
    {
        int player;
        int group;
    } cases[] = {{0, 0}, {1, 0}, {0, 3}, {1, 11}};
    for (const auto& c : cases)
    {
        game = clearedGame();
        game.match.currentPlayer = c.player;
        game.match.groupBall = c.group;
        startPixelFrame(0.0f);
        drawBallOverview(game, renderState);
        captureFrame(drawn);
        end2D();
        const int nameRight = FrameWidth - 35;
        const bool firstWhite =
            holdsColour(drawn, nameRight - 100, FrameHeight - 50, nameRight, FrameHeight - 27, 255, 255, 255);
        const bool firstBlue =
            holdsColour(drawn, nameRight - 100, FrameHeight - 50, nameRight, FrameHeight - 27, 0, 64, 192);
        const bool secondWhite =
            holdsColour(drawn, nameRight - 100, FrameHeight - 24, nameRight, FrameHeight - 1, 255, 255, 255);
        const bool secondBlue =
            holdsColour(drawn, nameRight - 100, FrameHeight - 24, nameRight, FrameHeight - 1, 0, 64, 192);
        EXPECT_EQ(firstWhite, c.player == 0) << "player " << c.player;
        EXPECT_EQ(firstBlue, c.player == 1) << "player " << c.player;
        EXPECT_EQ(secondWhite, c.player == 1) << "player " << c.player;
        EXPECT_EQ(secondBlue, c.player == 0) << "player " << c.player;

        const int iconX = FrameWidth - 28 + 10;
        const unsigned char* firstCentre = pixelAt(drawn, iconX, FrameHeight - 50 + 10);
        const unsigned char* secondCentre = pixelAt(drawn, iconX, FrameHeight - 28 + 10);
        const unsigned char* firstTop = pixelAt(drawn, iconX, FrameHeight - 50 + 2);
        const unsigned char* secondTop = pixelAt(drawn, iconX, FrameHeight - 28 + 2);
        if (c.group == 0)
        {
            EXPECT_EQ(firstCentre[0] + firstCentre[1] + firstCentre[2], 0);
            EXPECT_EQ(secondCentre[0] + secondCentre[1] + secondCentre[2], 0);
            continue;
        }
        // Balls 3 and 11 are both red; the stripe shows white above its band.
        EXPECT_EQ(firstCentre[0], 192);
        EXPECT_EQ(secondCentre[0], 192);
        EXPECT_EQ(firstTop[1], c.group == 3 ? 0 : 192) << "group " << c.group;
        EXPECT_EQ(secondTop[1], c.group == 3 ? 192 : 0) << "group " << c.group;
    }
}
