// The rates the window title shows: frames drawn and physics steps run since the title last changed.
// The shell counts them beside the game, which they are no part of, so drawing a frame or resizing
// the window leaves the game's value as it was.
#pragma once

constexpr const char* GameTitle = "Vorl's Rorerid";
constexpr double TitleInterval = 0.5; // seconds between two title updates
constexpr int TitleBufferSize = 256;

struct FrameStats
{
    double titleTime = 0.0; // clock seconds at the last title update
    int stepCount = 0;      // physics steps since the last title update
    int frameCount = 0;     // frames drawn since the last title update
};

void startFrameStats(FrameStats& stats, double now);
int formatTitleIfDue(FrameStats& stats, double now, char* buffer, int size);
