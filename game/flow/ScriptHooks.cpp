/*
 * Gives a script runner two callbacks: one reads the current count of raised transitions, one
 * classifies save keys.
 */
#include "game/flow/ScriptHooks.h"

#include "game/state/CellLib.h"
#include "game/state/SaveTable.h"

namespace game {

engine::ScriptHooks GameScriptHooks() {
    engine::ScriptHooks hooks;
    hooks.transitionsFinished = [] { return CellLib::animRaisedCount; };
    hooks.saveKind = [](std::string_view key) { return save::KindOf(key); };
    return hooks;
}

}  // namespace game
