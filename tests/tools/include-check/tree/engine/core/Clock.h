#pragma once
// A fixture for the include check: the engine must not reach into the game.
#include "game/Rules.h"
