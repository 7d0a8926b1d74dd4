#include "app/keyboard.h"

#include <GL/freeglut.h>

#include "game/input.h"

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

// freeglut also reports the Shift keys themselves, but X hands over the modifiers as they were
// before the event: a Shift press still reads as up and its release as down. For those two events
// the key itself tells the state, or the fine rate would start when Shift is let go.
void handleSpecial(Game& game, const Opponent& opponent, int key, int down)
{
    SpecialKey special = translateSpecial(key);
    if (!(isComputerTurn(opponent, game) && isPlaySpecial(special)))
    {
        (down ? pressSpecial : releaseSpecial)(game, special);
    }
    updateShiftState(game.keys);
    if (isShiftKey(key))
    {
        setShiftHeld(game.keys, down);
    }
}

} // namespace

int handleKeyDown(Game& game, Opponent& opponent, unsigned char key)
{
    if (key == HurryKey)
    {
        hurryOpponent(opponent, game);
    }
    if (isComputerTurn(opponent, game) && isPlayKey(key))
    {
        return 0;
    }
    const int quit = pressKey(game, key);
    updateShiftState(game.keys);
    return quit;
}

// A charge key let go in the computer's turn plays no shot; its bit is already clear.
void handleKeyUp(Game& game, const Opponent& opponent, unsigned char key)
{
    if (isComputerTurn(opponent, game) && isPlayKey(key))
    {
        return;
    }
    releaseKey(game, key);
    updateShiftState(game.keys);
}

void handleSpecialDown(Game& game, const Opponent& opponent, int key)
{
    handleSpecial(game, opponent, key, 1);
}

void handleSpecialUp(Game& game, const Opponent& opponent, int key)
{
    handleSpecial(game, opponent, key, 0);
}

// The modifiers can be read only inside an input callback, so the Shift state changes only at key
// events.
void updateShiftState(Keys& keys)
{
    setShiftHeld(keys, glutGetModifiers() & GLUT_ACTIVE_SHIFT);
}
