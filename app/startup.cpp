#include "app/startup.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/frame_driver.h"
#include "app/frame_stats.h"
#include "app/keyboard.h"
#include "app/signals.h"
#include "base/build_config.h"
#include "base/frame_clock.h"
#include "base/random.h"
#include "base/version.h"
#include "game/input.h"
#include "match/referee.h"
#include "overlay/screens.h"
#include "render/ball_mesh.h"
#include "render/table_model.h"
#include "render/textures.h"

namespace
{

// GLUT's callbacks carry no user pointer, so the one game the program plays, the computer beside it
// and the GL objects it is drawn with are reached from them here, and handed on to everything else by
// hand.
Game playedGame;
Opponent opponent;
RenderState renderState;
FrameStats frameStats;
int mainWindow; // GLUT window id when a window was opened (also the full-screen fallback), else 0

unsigned millisecondTicks()
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return (unsigned)std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

// What stops freeglut from opening the display (no X server at that address, no GL visual) comes
// here instead of freeglut's own report: one line that names the program, as a bad option does, and
// the status 1. freeglut expects the hook not to return.
void reportDisplayFailure(const char* format, va_list arguments)
{
    char text[256];
    vsnprintf(text, sizeof text, format, arguments);
    fprintf(stderr, "%s: %s\n", programName, text);
    exit(1);
}

// 1 when the command line hands GLUT a display of its own.
int namesDisplay(int argc, char** argv)
{
    for (int i = 1; i < argc; i++)
    {
        if (strcmp(argv[i], "-display") == 0)
        {
            return 1;
        }
    }
    return 0;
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
    fprintf(stderr, "%s: game mode %s is not available, playing in a full-screen window\n", programName,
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
    drawFrame(playedGame, opponent, renderState, frameStats);
    glFlush();
    glutSwapBuffers();
}

void onReshape(int width, int height)
{
    reshapeView(renderState, width, height);
}

void onKeyDown(unsigned char key, int, int)
{
    if (handleKeyDown(playedGame, opponent, key))
    {
        // The exit hook gives the display back.
        exit(0);
    }
}

void onKeyUp(unsigned char key, int, int)
{
    handleKeyUp(playedGame, opponent, key);
}

void onSpecialDown(int key, int, int)
{
    handleSpecialDown(playedGame, opponent, key);
}

void onSpecialUp(int key, int, int)
{
    handleSpecialUp(playedGame, opponent, key);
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

// Answers --help and --version, and refuses a command line it cannot read, before any display opens.
int readCommandLine(int argc, char** argv, Options& options)
{
    char error[OptionErrorSize] = {};
    char usage[2048];
    const char* program = programName;
    formatUsage(program, usage, sizeof usage);
    switch (parseOptions(argc, argv, options, error, sizeof error))
    {
    case OptionsHelp:
        fputs(usage, stdout);
        return 0;
    case OptionsVersion:
        // The version shown on screen is "V" and the number; the command line prints the number.
        printf("%s %s\n", program, GameVersion + 1);
        return 0;
    case OptionsInvalid:
        fprintf(stderr, "%s: %s\n%s", program, error, usage);
        return 2;
    default:
        return -1;
    }
}

} // namespace

int runGame(int argc, char** argv)
{
    Options options;
    int answered = readCommandLine(argc, argv, options);
    if (answered >= 0)
    {
        return answered;
    }
    // With neither DISPLAY nor -display freeglut would name an empty display; the program says what
    // is missing.
    const char* display = getenv("DISPLAY");
    if ((display == nullptr || display[0] == '\0') && !namesDisplay(argc, argv))
    {
        fprintf(stderr, "%s: failed to open display: DISPLAY is not set\n", programName);
        return 1;
    }
    glutInitErrorFunc(reportDisplayFailure);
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
    // Once the display is open, freeglut reports later faults itself.
    glutInitErrorFunc(nullptr);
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
    buildResourcesAndRack(playedGame, renderState, options);
    seatComputer(opponent, renderState, options, millisecondTicks());
    // The first frame's delta covers only the time since initialisation ended.
    Clock& clock = playedGame.clock;
    const double now = readClockSeconds(clock, glutGet(GLUT_ELAPSED_TIME));
    startClock(clock, now);
    startFrameStats(frameStats, now);
    glutMainLoop();
    return 0;
}

// The resources of the build's detail level, then a fresh game with the welcome lines and a rack
// from a generator seeded by the command line or the clock, so that racks differ from run to run; the
// textures draw their noise from their own generator with a fixed seed and never change.
void buildResourcesAndRack(Game& game, RenderState& render, const Options& options)
{
    printf("Init [");
    render.detail = detailLevel;
    initGraphics(render);
    buildBallMesh(render.ballMesh, render.detail);
    // A fresh game's camera already stands at the start-up's top view.
    printf(" View");
    game = Game{};
    buildTextures(render.textures, render.detail);
    buildTableLists(render);
    checkPanelLayout();
    setMessage(game.referee, MsgWelcome, game.clock.clockNow);
    game.random = seededRandom(options.hasSeed ? options.seed : millisecondTicks());
    printf(" Game/Physics");
    startNewGame(game);
    printf(" ] Done.\nStarting the game ...\n");
    fflush(stdout);
}

void reshapeView(RenderState& render, int width, int height)
{
    if (height == 0)
    {
        height = 1;
    }
    render.windowWidth = width;
    render.windowHeight = height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, width, height);
    gluPerspective(45.0, (double)width / (double)height, 0.05, 10.0);
}

// The computer takes the seats the command line gives it, plays at its level and draws its errors
// from the command line's seed, or from the clock like the rack; the picture shows its seats by its name.
void seatComputer(Opponent& opponent, RenderState& render, const Options& options, unsigned clockSeed)
{
    opponent = Opponent{};
    opponent.seats = options.computerSeats;
    opponent.level = options.level;
    opponent.seed = options.hasSeed ? options.seed : clockSeed;
    opponent.threads = searchThreadsBesideDrawing();
    render.computerSeats = opponent.seats;
}
