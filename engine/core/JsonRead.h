#pragma once
// The JSON side of reading data files (scenes, prefabs, animators, materials), for the readers only:
// component headers declare their fields through Reflection.h, which does without the JSON library.
// Every error names the file and the JSON path through the ReadScope it is given.
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"

namespace engine {

using Json = nlohmann::json;

/// One value of a data file being read, as the field codecs take it: a reader passes its JSON values
/// as they are (the conversion is implicit), a codec reads the JSON through * and ->.
class JsonValue {
public:
    JsonValue(const Json& j) : j_(&j) {}  // NOLINT(google-explicit-constructor): on purpose
    const Json& operator*() const { return *j_; }
    const Json* operator->() const { return j_; }
    operator const Json&() const { return *j_; }  // NOLINT(google-explicit-constructor)

private:
    const Json* j_;
};

/// "null", "a bool", "a string", "an array", "an object" or "a number": for messages.
std::string JsonTypeName(const Json& j);

/// `s` in double quotes, as error messages show names and keys.
std::string Quote(std::string_view s);

/// Fails unless `j` is an object whose keys are all in `allowed`; an unknown key is reported at its
/// own path with the keys that are allowed.
void CheckKeys(const Json& j, const ReadScope& at, std::initializer_list<std::string_view> allowed);

/// Fails unless `j` has "format": `format` (the version of the file layout this build reads).
void CheckFormat(const Json& j, const ReadScope& at, int format);

}  // namespace engine
