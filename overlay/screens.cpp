#include "overlay/screens.h"

#include <cstdio>

#include "match/referee.h"

void initOverlay()
{
    printf(" Text");
    setMessage(MsgWelcome);
}

void overlayPass()
{
}
