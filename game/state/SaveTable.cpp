/*
 * Builds the one list of save keys with their value types and finds a key's type by searching it
 * in order.
 */
#include "game/state/SaveTable.h"

#include "game/state/SaveKeys.h"

namespace game::save {

const std::vector<KeyType>& KeyTypes() {
    using Kind = engine::SaveStore::Kind;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<KeyType> table = [] {
        std::vector<KeyType> t = {
            {kVersion, Kind::String},        {kLanguage, Kind::String},
            {kSaveStage, Kind::Int},         {kSaveStory, Kind::IntArray},
            {kMenuTargetPos, Kind::Vector3}, {kMenuStoryTargetPos, Kind::Vector3},
        };
        // Takes the flags from kTrueByDefault, so one added there gets its type here too.
        for (const char* flag : kTrueByDefault) t.push_back({flag, Kind::Bool});
        t.push_back({kAdsSwitch, Kind::String});
        t.push_back({kTeachingGame13, Kind::Bool});  // no default: written false when 1-3 is won
        return t;
    }();
    return table;
}

std::optional<engine::SaveStore::Kind> KindOf(std::string_view key) {
    for (const KeyType& entry : KeyTypes()) {
        if (key == entry.key) return entry.kind;
    }
    return std::nullopt;
}

}  // namespace game::save
