#include "engine/core/JsonRead.h"

#include <algorithm>

namespace engine {

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

void CheckKeys(const Json& j, const ReadScope& at, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) at.Fail("expected an object, got " + JsonTypeName(j));
    for (const auto& [key, value] : j.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
        std::string list;
        for (std::string_view k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
        at.At(key).Fail("unknown key " + Quote(key) + " (expected one of " + list + ")");
    }
}

void CheckFormat(const Json& j, const ReadScope& at, int format) {
    if (!j.contains("format")) at.Fail("missing \"format\": " + std::to_string(format));
    const Json& given = j["format"];
    if (!given.is_number_integer() || given.get<int>() != format) {
        at.At("format").Fail("unsupported format " + given.dump() +
                             " (this build reads \"format\": " + std::to_string(format) + ")");
    }
}

}  // namespace engine
