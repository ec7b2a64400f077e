#pragma once
#include "engine/render/View.h"
#include "engine/render/detail/Batch.h"
