#include "engine/core/JsonRead.h"

#include <algorithm>

namespace engine {

std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a bool";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        default:
            return "a value of an unknown kind";
    }
}

namespace detail {

double ReadNumber(const JsonValue& in, const ReadScope& s) {
    const Json& j = *in;
    if (!j.is_number()) s.Fail("expected a number, got " + JsonTypeName(j));
    return j.get<double>();
}

long long ReadWholeNumber(const JsonValue& in, const ReadScope& s) {
    const Json& j = *in;
    if (!j.is_number()) s.Fail("expected a number, got " + JsonTypeName(j));
    if (!j.is_number_integer()) s.Fail("expected a whole number, got " + j.dump());
    return j.get<long long>();
}

std::string ReadEnumName(const JsonValue& in, const ReadScope& s, const std::string& choices) {
    const Json& j = *in;
    if (!j.is_string()) s.Fail("expected one of " + choices + ", got " + JsonTypeName(j));
    return j.get<std::string>();
}

void ReadList(const JsonValue& in, const ReadScope& s, std::size_t size,
              const std::function<void(std::size_t)>& resize,
              const std::function<void(std::size_t, const JsonValue&)>& item) {
    const Json& j = *in;
    if (size == kAnySize) {
        if (!j.is_array()) s.Fail("expected an array, got " + JsonTypeName(j));
    } else if (!j.is_array() || j.size() != size) {
        s.Fail("expected an array of " + std::to_string(size) + " values");
    }
    resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) item(i, j[i]);
}

std::optional<std::string> ReadObjectPath(const JsonValue& in, const ReadScope& s) {
    const Json& j = *in;
    if (j.is_null()) return std::nullopt;
    if (!j.is_string()) s.Fail("expected the path of an object, got " + JsonTypeName(j));
    return j.get<std::string>();
}

}  // namespace detail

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
