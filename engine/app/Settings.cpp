#include "engine/app/Settings.h"

#include <cctype>
#include <cstdlib>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"

namespace engine {

void Settings::Load(const std::filesystem::path& dataDir) {
    const auto file = dataDir / "settings.json";
    if (!std::filesystem::exists(file)) return;
    try {
        const Json j = ReadJsonFile(file);
        if (!j.is_object()) throw LoadError(file.string() + ": expected an object of settings");
        for (const auto& [key, value] : j.items()) {
            if (!value.is_string()) throw LoadError(file.string() + ": /" + key + ": expected a string");
            values_[key] = value.get<std::string>();
        }
    } catch (const LoadError& e) {
        Log::Error("{} (settings ignored)", e.what());
    }
}

std::string Settings::Get(std::string_view name) const {
    std::string env = "YAMAKAZE_";
    for (char c : name) env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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
