#include "game/input.h"

#include <cassert>

// A new rack from the game's generator, player 0 to break.
void startNewGame(Game& game)
{
    newGame(game.world, game.match, game.shot, game.random);
}

// Returns 1 when the key asks the program to quit; the shell then exits. Letters act in lower case
// only, so Caps Lock or Shift turns them off.
int pressKey(Game& game, unsigned char key)
{
    Keys& keys = game.keys;
    Panels& panels = game.panels;
    switch (key)
    {
    case KeyEscape:
    case 'q':
        return 1;
    case KeyEnter:
        confirmPlacement(game.world, game.match, game.shot);
        break;
    case ' ':
        keys.heldKeys |= HeldSpace;
        break;
    case '+':
        keys.heldKeys |= HeldPlus;
        break;
    case '-':
        keys.heldKeys |= HeldMinus;
        break;
    case 'd':
        keys.showAimHelp = !keys.showAimHelp;
        break;
    case 'v':
        keys.showVelocities = !keys.showVelocities;
        break;
    case 'h':
        togglePanel(panels.helpPanel);
        if (panels.rulesPanel.open)
        {
            togglePanel(panels.rulesPanel);
        }
        break;
    case 'r':
        togglePanel(panels.rulesPanel);
        if (panels.helpPanel.open)
        {
            togglePanel(panels.helpPanel);
        }
        break;
    case 'n':
        startNewGame(game);
        break;
    default:
        // The open flag, not the slide offset: a menu that is still sliding in already takes digits.
        if (key >= '1' && key <= '9' && panels.rulesPanel.open)
        {
            game.match.ruleFlags ^= 1 << (key - '1');
        }
        break;
    }
    return 0;
}

// A release reports the character the key gives with the modifiers of that moment, so a plus or
// minus key let go after Shift changed comes back as its other character ('=' or '*' beside '+' on
// common layouts, '_' beside '-'); those releases clear the bit too, or the zoom would run on.
void releaseKey(Game& game, unsigned char key)
{
    Keys& keys = game.keys;
    switch (key)
    {
    case ' ':
        keys.heldKeys &= ~HeldSpace;
        startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
        break;
    case '+':
    case '=':
    case '*':
        keys.heldKeys &= ~HeldPlus;
        break;
    case '-':
    case '_':
        keys.heldKeys &= ~HeldMinus;
        break;
    default:
        break;
    }
}

void pressSpecial(Game& game, SpecialKey key)
{
    game.keys.heldKeys |= heldBitOf(key);
    int view = viewOf(key);
    if (view >= 0)
    {
        game.camera.viewMode = view;
    }
}

void releaseSpecial(Game& game, SpecialKey key)
{
    game.keys.heldKeys &= ~heldBitOf(key);
    if (key == SpecialDown)
    {
        startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
    }
}

int isPlayKey(unsigned char key)
{
    return key == ' ' || key == KeyEnter;
}

int isPlaySpecial(SpecialKey key)
{
    return (heldBitOf(key) & HeldPlayKeys) != 0;
}

// Clears the bits without what their release does: a charge let go here plays no shot.
void releasePlayKeys(Keys& keys)
{
    keys.heldKeys &= ~HeldPlayKeys;
}
