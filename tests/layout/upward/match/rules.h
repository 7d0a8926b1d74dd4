#pragma once
#include "match/turn.h"
