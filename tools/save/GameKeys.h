#pragma once
// The key-holder names the game hands its save store, found in the assets the way the game finds
// them: the front and stage-menu controllers name a key-holder template in their "saveKeysHolder"
// field, and that template's SaveKeyHolder component lists the key names.
#include <filesystem>
#include <string>
#include <vector>

namespace savetool {

struct KeyHolder {
    std::string prefab;              ///< the template every scene names ("state/save_keys_holder")
    std::vector<std::string> names;  ///< what its SaveKeyHolder hands to SaveStore::ReceiveKeys
};

/// Reads the scenes and the template under `assets`. Throws std::runtime_error naming the file and
/// the problem: no scene names a template, scenes name different ones, the template does not load
/// or holds no SaveKeyHolder, or its list is empty.
KeyHolder FindKeyHolder(const std::filesystem::path& assets);

}  // namespace savetool
