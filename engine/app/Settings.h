#pragma once
// Build and install settings that are not in the code: service identifiers, the developer
// password hash. Read from "<data dir>/settings.json" ({ "adUnitId": "..." }) if it exists, and from
// environment variables YAMAKAZE_<NAME> (e.g. YAMAKAZE_ADUNITID), which win.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    /// Loads the settings file of a data folder; a missing file is no error, a broken one is logged.
    static void Load(const std::filesystem::path& dataDir);
    /// The value, or "" when unset.
    static std::string Get(std::string_view name);
    /// Sets a value for this run (tests).
    static void Set(std::string name, std::string value);
    static void Clear();

private:
    static std::map<std::string, std::string, std::less<>>& Values();
};

}  // namespace engine
