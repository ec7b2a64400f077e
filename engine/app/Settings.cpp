/*
 * Answers lookups of named text values from three sources: the environment first, then one map
 * that Load fills from a JSON file and Set writes directly. Load and Set share that map, so for
 * the same name the later call wins.
 */
#include "engine/app/Settings.h"

#include <cctype>
#include <cstdlib>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace engine {

void Settings::Load(const std::filesystem::path& dataDir) {
    const auto file = dataDir / "settings.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    try {
        const Json j = ReadJsonFile(file);
        const ReadScope at(file.string(), "", nullptr, nullptr);
        if (!j.is_object()) at.Fail("expected an object of settings, got " + JsonTypeName(j));
        // Read whole before any value counts: a broken file changes nothing.
        std::map<std::string, std::string, std::less<>> read;
        // Each value must read as a string; one that fails throws out of the loop, and values_
        // keeps what it had.
        for (const auto& [key, value] : j.items())
            FieldCodec<std::string>::Read(value, read[key], at.At(key));
        for (auto& [key, value] : read) values_[key] = std::move(value);
    } catch (const LoadError& e) {
        Log::Error("{} (the settings file is ignored: defaults are used)", e.what());
    }
}

std::string Settings::Get(std::string_view name) const {
    std::string env = "YAMAKAZE_";
    for (char c : name) env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A variable that is set but empty counts as unset, so the lookup goes on to the map.
    if (const char* value = std::getenv(env.c_str()); value && *value) return value;
    auto it = values_.find(name);
    return it == values_.end() ? std::string{} : it->second;
}

void Settings::Set(std::string name, std::string value) {
    values_[std::move(name)] = std::move(value);
}

void Settings::Clear() {
    values_.clear();
}

}  // namespace engine
