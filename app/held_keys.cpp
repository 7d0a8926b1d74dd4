/*
 * Defines the held-key bitmask and both cheat switches, all starting at zero.
 */
#include "app/held_keys.h"

int heldKeys;
int showAimHelp;
int showVelocities;

void applyHeldKeys()
{
}
