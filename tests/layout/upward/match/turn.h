#pragma once
#include "match/rules.h"
#include "physics/ball.h"
