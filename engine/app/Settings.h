#pragma once
// Build and install settings that are not in the code: service identifiers, the developer
// password hash. Read from "<data dir>/settings.json" ({ "adUnitId": "..." }) if it exists, and from
// environment variables YAMAKAZE_<NAME> (e.g. YAMAKAZE_ADUNITID), which win. The app and the
// harness keep one per run among their services; the game reaches it as world.Service<Settings>().
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    /// Loads the settings file of a data folder; a missing file is no error, a broken one is logged.
    void Load(const std::filesystem::path& dataDir);
    /// The value, or "" when unset.
    std::string Get(std::string_view name) const;
    /// Sets a value for this run (tests).
    void Set(std::string name, std::string value);
    void Clear();

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace engine
