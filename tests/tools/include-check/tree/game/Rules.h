#pragma once
// A fixture for the include check: the game may use any engine module.
#include "engine/input/Touch.h"
