#include "app/startup.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "base/build_config.h"
#include "game/input.h"
#include "match/referee.h"
#include "overlay/screens.h"
#include "support/game_support.h"
#include "support/gl_support.h"

namespace
{

struct ReshapeCase
{
    int width, height;
    int storedHeight;
    double aspect;
};

int samePose(const CameraPose& a, const CameraPose& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// gluPerspective puts f / aspect in element (0, 0) and f in (1, 1), with f = cot(22.5 degrees).
TEST(Startup, ReshapeFollowsTheWindowAndNeverDividesByZero)
{
    const ReshapeCase cases[] = {{800, 600, 600, 800.0 / 600.0}, {640, 0, 1, 640.0}, {1600, 1200, 1200, 4.0 / 3.0}};
    for (const ReshapeCase& c : cases)
    {
        RenderState render;
        reshapeView(render, c.width, c.height);
        EXPECT_EQ(render.windowWidth, c.width);
        EXPECT_EQ(render.windowHeight, c.storedHeight);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_PROJECTION);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.storedHeight);
        GLdouble projection[16] = {};
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        EXPECT_NEAR(projection[5] / projection[0], c.aspect, 1e-6 * c.aspect);
        // Near 0.05 and far 10: element (2, 2) is -(far + near) / (far - near); GL keeps floats.
        EXPECT_NEAR(projection[10], -(10.0 + 0.05) / (10.0 - 0.05), 1e-6);
    }
    RenderState render;
    reshapeView(render, 800, 600);
    glMatrixMode(GL_MODELVIEW);
}

// Whatever the value held before, the start-up plays a fresh game: no stick fading out, the cheats
// off, the camera at the top view, the panels closed and laid out as the font measures them, the
// welcome lines for five seconds and a new rack to aim at. The picture's GL objects are built and
// GL stands in the frame state.
TEST(Startup, StartsAFreshGameWithTheWelcomeAndARack)
{
    Game game = clearedGame();
    game.shot.shotTime = 3.0;
    game.keys.showAimHelp = 1;
    game.keys.showVelocities = 1;
    game.camera.viewMode = ViewNear;
    game.camera.cameraDrawn.eyeX = 1.0;
    game.panels.helpPanel.open = 1;
    game.panels.helpPanel.width = 5;
    game.clock.clockNow = 12.0;
    game.match.ruleFlags = 0;
    RenderState render;

    buildResourcesAndRack(game, render, Options{});

    const Game fresh;
    EXPECT_EQ(game.shot.shotTime, -9.9);
    EXPECT_EQ(game.keys.heldKeys + game.keys.showAimHelp + game.keys.showVelocities, 0);
    EXPECT_EQ(game.camera.viewMode, ViewTop);
    EXPECT_TRUE(samePose(game.camera.cameraDrawn, TopPose));
    EXPECT_TRUE(samePose(game.camera.cameraCurrent, TopPose));
    EXPECT_TRUE(isLaidOutByFont(game.panels));
    EXPECT_EQ(std::memcmp(&game.panels, &fresh.panels, sizeof fresh.panels), 0);
    EXPECT_EQ(game.clock.clockNow, 0.0);
    EXPECT_EQ(game.referee.messageId, MsgWelcome);
    EXPECT_DOUBLE_EQ(game.referee.messageExpiry, MessageDuration);
    EXPECT_EQ(game.match.ruleFlags, DefaultRuleFlags);
    EXPECT_EQ(game.match.gamePhase, PhaseAiming);
    EXPECT_EQ(game.match.currentPlayer, 0);
    for (int ball = 0; ball < BallCount; ball++)
    {
        EXPECT_EQ(game.world.balls[ball].onTable, 1) << "ball " << ball;
    }
    // The rack drew from a generator seeded at start-up, not from the fresh game's.
    EXPECT_NE(std::memcmp(&game.random, &fresh.random, sizeof fresh.random), 0);

    for (int slot = 0; slot < TexCount; slot++)
    {
        EXPECT_TRUE(glIsTexture(render.textures[slot])) << "slot " << slot;
    }
    EXPECT_TRUE(glIsList(render.tableListBase));
    EXPECT_NE(render.quadric, nullptr);
    EXPECT_TRUE(isInFrameState());
}

// --seed gives the first rack of that seed, as a game seeded and racked by hand has it; --computer
// names the computer's seats on the panel.
TEST(Startup, SeedAndComputerSeatsFromTheCommandLine)
{
    Options options;
    options.hasSeed = 1;
    options.seed = 42;
    options.computerSeats = ComputerSecond;
    Game game;
    RenderState render;
    buildResourcesAndRack(game, render, options);
    Game expected;
    expected.random = seededRandom(42);
    startNewGame(expected);
    EXPECT_EQ(std::memcmp(&game.world, &expected.world, sizeof game.world), 0);

    Opponent opponent;
    seatComputer(opponent, render, options, 7);
    EXPECT_EQ(opponent.seats, ComputerSecond);
    EXPECT_EQ(opponent.seed, 42u);
    EXPECT_STREQ(seatName(render, 0), "Spieler 1");
    EXPECT_STREQ(seatName(render, 1), ComputerName);
}

// The panel's names for the seats: the computer in one seat is "Computer", in both it numbers them so
// a demonstration tells its players apart; a person's seat keeps its player's name.
TEST(Startup, SeatNamesTellTheComputersApart)
{
    const struct
    {
        int seats;
        const char* names[PlayerCount];
    } cases[] = {
        {ComputerNone, {"Spieler 1", "Spieler 2"}},
        {ComputerFirst, {"Computer", "Spieler 2"}},
        {ComputerSecond, {"Spieler 1", "Computer"}},
        {ComputerBoth, {"Computer 1", "Computer 2"}},
    };
    for (const auto& c : cases)
    {
        Options options;
        options.computerSeats = c.seats;
        Opponent opponent;
        RenderState render;
        seatComputer(opponent, render, options, 7);
        for (int player = 0; player < PlayerCount; player++)
        {
            EXPECT_STREQ(seatName(render, player), c.names[player]) << "seats " << c.seats;
        }
    }
}
