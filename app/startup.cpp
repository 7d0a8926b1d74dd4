#include "app/startup.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/frame_driver.h"
#include "app/keyboard.h"
#include "app/signals.h"
#include "base/build_config.h"
#include "base/frame_clock.h"
#include "base/random.h"
#include "game/input.h"
#include "match/referee.h"
#include "overlay/screens.h"
#include "render/ball_mesh.h"
#include "render/table_model.h"
#include "render/textures.h"

namespace
{

// GLUT's callbacks carry no user pointer, so the one game the program plays and the GL objects it
// is drawn with are reached from them here, and handed on to everything else by hand.
Game playedGame;
RenderState renderState;
int mainWindow; // GLUT window id when a window was opened (also the full-screen fallback), else 0

unsigned millisecondTicks()
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return (unsigned)std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

void openWindow(int width, int height)
{
    glutInitWindowSize(width, height);
    mainWindow = glutCreateWindow(GameTitle);
}

// A game mode can be impossible (no mode switching on the X server, a Wayland desktop); rather than
// end the program, play in a full-screen window of the same display mode.
void openGameMode()
{
    glutGameModeString(displayConfig.gameModeString);
    if (glutGameModeGet(GLUT_GAME_MODE_POSSIBLE) && glutEnterGameMode() != 0 &&
        glutGameModeGet(GLUT_GAME_MODE_ACTIVE))
    {
        glutSetCursor(GLUT_CURSOR_NONE);
        return;
    }
    fprintf(stderr, "cuesim: game mode %s is not available, playing in a full-screen window\n",
            displayConfig.gameModeString);
    openWindow(displayConfig.width, displayConfig.height);
    glutFullScreen();
    glutSetCursor(GLUT_CURSOR_NONE);
}

void onDisplay()
{
    Clock& clock = playedGame.clock;
    advanceClock(clock, readClockSeconds(clock, glutGet(GLUT_ELAPSED_TIME)));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    drawFrame(playedGame, renderState);
    glFlush();
    glutSwapBuffers();
}

void onReshape(int width, int height)
{
    reshapeView(playedGame.clock, width, height);
}

void onKeyDown(unsigned char key, int, int)
{
    if (handleKeyDown(playedGame, key))
    {
        // The exit hook gives the display back.
        exit(0);
    }
}

void onKeyUp(unsigned char key, int, int)
{
    handleKeyUp(playedGame, key);
}

void onSpecialDown(int key, int, int)
{
    handleSpecialDown(playedGame, key);
}

void onSpecialUp(int key, int, int)
{
    handleSpecialUp(playedGame, key);
}

// A quit signal ends the game here, on the GLUT thread, as a quit key does.
void onIdle()
{
    if (quitSignalled != 0)
    {
        ignoreQuitSignals();
        exit(0);
    }
    glutPostRedisplay();
}

// The window manager asked to close the window (or the game mode's window).
void onClose()
{
    exit(0);
}

void onExit()
{
    if (mainWindow != 0)
    {
        glutDestroyWindow(mainWindow);
        mainWindow = 0;
    }
    else if (glutGameModeGet(GLUT_GAME_MODE_ACTIVE))
    {
        glutLeaveGameMode();
    }
}

} // namespace

int runGame(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    if (displayConfig.kind == DisplayGameMode)
    {
        openGameMode();
    }
    else
    {
        openWindow(displayConfig.width, displayConfig.height);
    }
    atexit(onExit);
    installQuitSignals();
    // freeglut answers a close request itself by shutting down and calling exit, and the exit hook's
    // window call would then find it gone. The game answers it first, through exit as a quit key does,
    // while freeglut is still whole; should that ever return, the main loop returns instead.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutCloseFunc(onClose);
    glutDisplayFunc(onDisplay);
    glutReshapeFunc(onReshape);
    glutKeyboardFunc(onKeyDown);
    glutKeyboardUpFunc(onKeyUp);
    glutSpecialFunc(onSpecialDown);
    glutSpecialUpFunc(onSpecialUp);
    // Held keys rely on exactly one press and one release per physical key.
    glutIgnoreKeyRepeat(1);
    glutIdleFunc(onIdle);
    initGame(playedGame, renderState);
    // The first frame's delta covers only the time since initialisation ended.
    Clock& clock = playedGame.clock;
    startFrameStatistics(clock, readClockSeconds(clock, glutGet(GLUT_ELAPSED_TIME)));
    glutMainLoop();
    return 0;
}

// A fresh game, the resources of the build's detail level, the welcome lines, and a rack from a
// generator seeded by the clock, so that racks differ from run to run; the textures draw their noise
// from their own generator with a fixed seed and never change.
void initGame(Game& game, RenderState& render)
{
    printf("Init [");
    initGraphics(render);
    buildBallList();
    // A fresh game's camera already stands at the start-up's top view.
    printf(" View");
    game = Game{};
    buildTextures(render.textures);
    buildTableLists(render);
    initOverlay();
    setMessage(game.referee, MsgWelcome, game.clock.clockNow);
    game.random = seededRandom(millisecondTicks());
    printf(" Game/Physics");
    startNewGame(game);
    printf(" ] Done.\nStarting the game ...\n");
    fflush(stdout);
}

void reshapeView(Clock& clock, int width, int height)
{
    if (height == 0)
    {
        height = 1;
    }
    clock.windowWidth = width;
    clock.windowHeight = height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, width, height);
    gluPerspective(45.0, (double)width / (double)height, 0.05, 10.0);
}
