// A preloaded library that times a GLUT program from its launch to its first drawn frame, and where
// that time goes: it wraps the calls that open the display, build the GL objects, enter the main
// loop and draw the first frame, and notes when each was first entered and left and how long all
// its calls took together until the first buffer swap returned. Every later swap is timestamped
// too, so the frame times can be summarised when the program ends.
//
// Environment:
//   SWAP_TIMER_LOG     file the report is appended to (standard error when unset)
//   SWAP_TIMER_LAUNCH  launch time in seconds since the epoch, as bash's $EPOCHREALTIME gives it;
//                      times are reported from it, else from the moment this library was loaded
//
// Report lines: "mark NAME FIRST_ENTER_MS FIRST_RETURN_MS TOTAL_MS CALLS" for each wrapped call that
// ran before the first swap returned, "first_frame_ms T", and at the end (exit or SIGTERM)
// "frames N p50_ms P p95_ms P p99_ms P" over the frames after the first second.
#include <GL/freeglut.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{

enum MarkId
{
    MarkGlutInit,
    MarkGlutCreateWindow,
    MarkGlutEnterGameMode,
    MarkGlutFullScreen,
    MarkMakeCurrent,
    MarkMapWindow,
    MarkTexImage,
    MarkBuildMipmaps,
    MarkCompileList,
    MarkGlutMainLoop,
    MarkViewport,
    MarkClear,
    MarkFlush,
    MarkSwap,
    MarkCount
};

constexpr const char* MarkNames[MarkCount] = {
    "glutInit",   "glutCreateWindow", "glutEnterGameMode", "glutFullScreen", "glXMakeContextCurrent",
    "XMapWindow", "glTexImage2D",     "gluBuild2DMipmaps", "display_lists",  "glutMainLoop",
    "glViewport", "glClear",          "glFlush",           "glXSwapBuffers",
};
static_assert(sizeof MarkNames / sizeof MarkNames[0] == MarkCount);

struct Mark
{
    int64_t firstEnter;  // ns since the epoch, 0 until the first call
    int64_t firstReturn; // ns since the epoch
    int64_t total;       // ns spent in all calls before the first swap returned
    int calls;
};

constexpr int MaxSwaps = 1 << 20;
constexpr int64_t SettleNs = 1000000000; // frames of the first second are left out of the percentiles

Mark marks[MarkCount];
int64_t launchNs;
int64_t swapTimes[MaxSwaps];
int swapCount;
int firstFrameReported;
int64_t listStart;

int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

double sinceLaunchMs(int64_t ns)
{
    return ns == 0 ? -1.0 : (double)(ns - launchNs) * 1e-6;
}

int openLog()
{
    const char* path = getenv("SWAP_TIMER_LOG");
    if (path == nullptr || path[0] == '\0')
    {
        return 2;
    }
    return open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
}

int64_t enter(MarkId id)
{
    const int64_t now = nowNs();
    if (marks[id].firstEnter == 0)
    {
        marks[id].firstEnter = now;
    }
    return now;
}

void leave(MarkId id, int64_t entered)
{
    const int64_t now = nowNs();
    if (marks[id].firstReturn == 0)
    {
        marks[id].firstReturn = now;
    }
    if (!firstFrameReported)
    {
        marks[id].total += now - entered;
        marks[id].calls++;
    }
}

template <typename Function> Function realFunction(const char* name)
{
    return (Function)dlsym(RTLD_NEXT, name);
}

void reportFirstFrame()
{
    const int fd = openLog();
    for (int id = 0; id < MarkCount; ++id)
    {
        const Mark& mark = marks[id];
        if (mark.firstEnter != 0)
        {
            dprintf(fd, "mark %s %.1f %.1f %.1f %d\n", MarkNames[id], sinceLaunchMs(mark.firstEnter),
                    sinceLaunchMs(mark.firstReturn), (double)mark.total * 1e-6, mark.calls);
        }
    }
    dprintf(fd, "first_frame_ms %.1f\n", sinceLaunchMs(marks[MarkSwap].firstReturn));
    if (fd != 2)
    {
        close(fd);
    }
}

int64_t frameDurations[MaxSwaps];

void reportFrames()
{
    int count = 0;
    for (int i = 1; i < swapCount; ++i)
    {
        if (swapTimes[i - 1] - swapTimes[0] >= SettleNs)
        {
            frameDurations[count++] = swapTimes[i] - swapTimes[i - 1];
        }
    }
    if (count == 0)
    {
        return;
    }
    std::sort(frameDurations, frameDurations + count);
    const int fd = openLog();
    dprintf(fd, "frames %d p50_ms %.2f p95_ms %.2f p99_ms %.2f\n", count, frameDurations[count / 2] * 1e-6,
            frameDurations[count * 95 / 100] * 1e-6, frameDurations[count * 99 / 100] * 1e-6);
    if (fd != 2)
    {
        close(fd);
    }
}

void onTerminate(int)
{
    reportFrames();
    _exit(0);
}

__attribute__((constructor)) void startTimer()
{
    const char* launch = getenv("SWAP_TIMER_LAUNCH");
    launchNs = launch != nullptr ? (int64_t)(strtod(launch, nullptr) * 1e9) : nowNs();
    const int fd = openLog();
    dprintf(fd, "loaded_ms %.1f\n", sinceLaunchMs(nowNs()));
    if (fd != 2)
    {
        close(fd);
    }
    // The programs measured here end by a signal; the summary of their frames must still be written.
    signal(SIGTERM, onTerminate);
}

__attribute__((destructor)) void stopTimer()
{
    reportFrames();
}

} // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    const int64_t entered = enter(MarkSwap);
    realFunction<void (*)(Display*, GLXDrawable)>("glXSwapBuffers")(display, drawable);
    leave(MarkSwap, entered);
    if (swapCount < MaxSwaps)
    {
        swapTimes[swapCount++] = nowNs();
    }
    if (!firstFrameReported)
    {
        firstFrameReported = 1;
        reportFirstFrame();
    }
}

extern "C" void glutInit(int* argc, char** argv)
{
    const int64_t entered = enter(MarkGlutInit);
    realFunction<void (*)(int*, char**)>("glutInit")(argc, argv);
    leave(MarkGlutInit, entered);
}

extern "C" int glutCreateWindow(const char* title)
{
    const int64_t entered = enter(MarkGlutCreateWindow);
    const int window = realFunction<int (*)(const char*)>("glutCreateWindow")(title);
    leave(MarkGlutCreateWindow, entered);
    return window;
}

extern "C" int glutEnterGameMode()
{
    const int64_t entered = enter(MarkGlutEnterGameMode);
    const int result = realFunction<int (*)()>("glutEnterGameMode")();
    leave(MarkGlutEnterGameMode, entered);
    return result;
}

extern "C" void glutFullScreen()
{
    const int64_t entered = enter(MarkGlutFullScreen);
    realFunction<void (*)()>("glutFullScreen")();
    leave(MarkGlutFullScreen, entered);
}

extern "C" Bool glXMakeContextCurrent(Display* display, GLXDrawable draw, GLXDrawable read,
                                      GLXContext context)
{
    const int64_t entered = enter(MarkMakeCurrent);
    const Bool result = realFunction<Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext)>(
        "glXMakeContextCurrent")(display, draw, read, context);
    leave(MarkMakeCurrent, entered);
    return result;
}

extern "C" Bool glXMakeCurrent(Display* display, GLXDrawable drawable, GLXContext context)
{
    const int64_t entered = enter(MarkMakeCurrent);
    const Bool result = realFunction<Bool (*)(Display*, GLXDrawable, GLXContext)>("glXMakeCurrent")(
        display, drawable, context);
    leave(MarkMakeCurrent, entered);
    return result;
}

extern "C" int XMapWindow(Display* display, Window window)
{
    const int64_t entered = enter(MarkMapWindow);
    const int result = realFunction<int (*)(Display*, Window)>("XMapWindow")(display, window);
    leave(MarkMapWindow, entered);
    return result;
}

extern "C" void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const void* pixels)
{
    const int64_t entered = enter(MarkTexImage);
    realFunction<void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)>(
        "glTexImage2D")(target, level, internalFormat, width, height, border, format, type, pixels);
    leave(MarkTexImage, entered);
}

extern "C" GLint gluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                                   GLenum format, GLenum type, const void* data)
{
    const int64_t entered = enter(MarkBuildMipmaps);
    const GLint result =
        realFunction<GLint (*)(GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)>(
            "gluBuild2DMipmaps")(target, internalFormat, width, height, format, type, data);
    leave(MarkBuildMipmaps, entered);
    return result;
}

// A list is timed from its glNewList to its glEndList: the calls recorded in between are its cost.
extern "C" void glNewList(GLuint list, GLenum mode)
{
    listStart = enter(MarkCompileList);
    realFunction<void (*)(GLuint, GLenum)>("glNewList")(list, mode);
}

extern "C" void glEndList()
{
    realFunction<void (*)()>("glEndList")();
    leave(MarkCompileList, listStart);
}

extern "C" void glutMainLoop()
{
    enter(MarkGlutMainLoop);
    realFunction<void (*)()>("glutMainLoop")();
}

extern "C" void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    const int64_t entered = enter(MarkViewport);
    realFunction<void (*)(GLint, GLint, GLsizei, GLsizei)>("glViewport")(x, y, width, height);
    leave(MarkViewport, entered);
}

extern "C" void glClear(GLbitfield mask)
{
    const int64_t entered = enter(MarkClear);
    realFunction<void (*)(GLbitfield)>("glClear")(mask);
    leave(MarkClear, entered);
}

extern "C" void glFlush()
{
    const int64_t entered = enter(MarkFlush);
    realFunction<void (*)()>("glFlush")();
    leave(MarkFlush, entered);
}
