#pragma once
// Precompiled for the game library and the tools: the engine's set and the headers most game
// files include.
#include "cmake/pch/Engine.h"

#include <fmt/format.h>

#include <optional>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/prefs/SaveStore.h"
#include "game/state/CellLib.h"
