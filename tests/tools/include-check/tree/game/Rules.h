#pragma once
#include "engine/input/Touch.h"
#include <vector>
