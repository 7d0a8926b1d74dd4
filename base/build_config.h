// The two build-time settings in which the four programs differ: how the display opens (a window or
// a full-screen game mode) and the detail level of the drawing. Each program's main compiles with
// its row of BuildConfigs, fixed for the run; the drawing takes its detail level from the record it
// is drawn with, so tests build and draw at any level.
#pragma once

enum class DetailLevel
{
    Low,    // ball mesh depth 2, 128x128 ball textures, one light, flat shadow disks
    Medium, // ball mesh depth 3
    High,   // ball mesh depth 4, trilinear ball textures
    Count,
};
constexpr int DetailLevelCount = (int)DetailLevel::Count;

enum DisplayKind
{
    DisplayWindow,
    DisplayGameMode,
};

struct DisplayConfig
{
    DisplayKind kind;
    const char* gameModeString; // for glutGameModeString; null for the window
    int width;                  // pixels: the window's size or the mode's
    int height;
};

struct BuildConfig
{
    const char* program;
    DisplayConfig display;
    DetailLevel detail;
};

constexpr int BuildConfigCount = 4;
constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;

constexpr BuildConfig BuildConfigs[BuildConfigCount] = {
    {"cuesim-window", {DisplayWindow, nullptr, WindowWidth, WindowHeight}, DetailLevel::Medium},
    {"cuesim-fs640", {DisplayGameMode, "640x480:16", 640, 480}, DetailLevel::Low},
    {"cuesim-fs1024", {DisplayGameMode, "1024x768:32", 1024, 768}, DetailLevel::Medium},
    {"cuesim-fs1600", {DisplayGameMode, "1600x1200:32", 1600, 1200}, DetailLevel::High},
};

extern const char* const programName; // as the user starts it, for the usage and the version
extern const DisplayConfig displayConfig;
extern const DetailLevel detailLevel;
