#pragma once
// The type of every key of the save data, as the game writes and reads it: what the save tool takes
// for a value given without a type, and what scripted runs compare a saved value as.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/prefs/SaveStore.h"

namespace game::save {

struct KeyType {
    const char* key;
    engine::SaveStore::Kind kind;
};

/// Every key of the save data with its type, in the order the defaults write them.
const std::vector<KeyType>& KeyTypes();
/// The type of `key` in the save data, or nullopt when the game has no such key.
std::optional<engine::SaveStore::Kind> KindOf(std::string_view key);

}  // namespace game::save
