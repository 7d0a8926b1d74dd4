#include "app/frame_stats.h"

#include <cstdio>

void startFrameStats(FrameStats& stats, double now)
{
    stats.titleTime = now;
    stats.stepCount = 0;
    stats.frameCount = 0;
}

// Counts the frame just drawn at clock time now; twice a second writes the rates since the last
// update into the buffer and returns 1, else returns 0.
int formatTitleIfDue(FrameStats& stats, double now, char* buffer, int size)
{
    stats.frameCount++;
    if (!(now > stats.titleTime + TitleInterval))
    {
        return 0;
    }
    double elapsed = now - stats.titleTime;
    snprintf(buffer, size, "%s @ %.1f fps (Physics @ %.1f fps)", GameTitle, stats.frameCount / elapsed,
             stats.stepCount / elapsed);
    stats.stepCount = 0;
    stats.frameCount = 0;
    stats.titleTime = now;
    return 1;
}
