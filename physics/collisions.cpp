#include "physics/collisions.h"

void collideCushions(Ball&)
{
}

void testPocket(Ball&, int, double, double, double)
{
}

void collideBalls(Ball&, Ball&)
{
}
