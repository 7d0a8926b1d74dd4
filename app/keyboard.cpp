#include "app/keyboard.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "controls/held_keys.h"

namespace
{

SpecialKey translateSpecial(int key)
{
    switch (key)
    {
    case GLUT_KEY_F1:
        return SpecialF1;
    case GLUT_KEY_F2:
        return SpecialF2;
    case GLUT_KEY_F3:
        return SpecialF3;
    case GLUT_KEY_F4:
        return SpecialF4;
    case GLUT_KEY_F5:
        return SpecialF5;
    case GLUT_KEY_LEFT:
        return SpecialLeft;
    case GLUT_KEY_RIGHT:
        return SpecialRight;
    case GLUT_KEY_UP:
        return SpecialUp;
    case GLUT_KEY_DOWN:
        return SpecialDown;
    case GLUT_KEY_PAGE_UP:
        return SpecialPageUp;
    case GLUT_KEY_PAGE_DOWN:
        return SpecialPageDown;
    default:
        return SpecialOther;
    }
}

int isShiftKey(int key)
{
    return key == GLUT_KEY_SHIFT_L || key == GLUT_KEY_SHIFT_R;
}

} // namespace

void onKeyDown(unsigned char key, int, int)
{
    if (pressKey(key))
    {
        // The exit hook gives the display back.
        exit(0);
    }
    updateShiftState();
}

void onKeyUp(unsigned char key, int, int)
{
    releaseKey(key);
    updateShiftState();
}

// freeglut also reports the Shift keys themselves, but X hands over the modifiers as they were
// before the event: a Shift press still reads as up and its release as down. For those two events
// the key itself tells the state, or the fine rate would start when Shift is let go.
void onSpecialDown(int key, int, int)
{
    pressSpecial(translateSpecial(key));
    updateShiftState();
    if (isShiftKey(key))
    {
        setShiftHeld(1);
    }
}

void onSpecialUp(int key, int, int)
{
    releaseSpecial(translateSpecial(key));
    updateShiftState();
    if (isShiftKey(key))
    {
        setShiftHeld(0);
    }
}

// The modifiers can be read only inside an input callback, so the Shift state changes only at key
// events.
void updateShiftState()
{
    setShiftHeld(glutGetModifiers() & GLUT_ACTIVE_SHIFT);
}
