#include "app/keyboard.h"

#include <GL/freeglut.h>

#include <cstdlib>

void onKeyDown(unsigned char key, int, int)
{
    if (key == 27 || key == 'q')
    {
        exit(0);
    }
}

void onKeyUp(unsigned char, int, int)
{
}

void onSpecialDown(int, int, int)
{
}

void onSpecialUp(int, int, int)
{
}
