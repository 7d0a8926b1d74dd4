#include "match/rules.h"
