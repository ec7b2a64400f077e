// A fixture for the include check: render sits below input.
#include "engine/render/View.h"

#include "engine/core/Clock.h"
#include "engine/input/Touch.h"
#include "engine/render/detail/Batch.h"
