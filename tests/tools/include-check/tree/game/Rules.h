#pragma once
#include <vector>
#include "engine/input/Touch.h"
