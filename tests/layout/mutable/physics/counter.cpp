// A counter at namespace scope in a core folder: state outside the game value, which the state check
// must find.
int shotsCounted;
const int ShotLimit = 3;

int countShot()
{
    return ++shotsCounted < ShotLimit;
}
