#pragma once
// Checks shared by the readers of data files (scenes, prefabs, animators): every error names the
// file and the JSON path through the ReadScope it is given.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"

namespace engine {

/// `s` in double quotes, as error messages show names and keys.
std::string Quote(std::string_view s);

/// Fails unless `j` is an object whose keys are all in `allowed`; an unknown key is reported at its
/// own path with the keys that are allowed.
void CheckKeys(const Json& j, const ReadScope& at, std::initializer_list<std::string_view> allowed);

/// Fails unless `j` has "format": `format` (the version of the file layout this build reads).
void CheckFormat(const Json& j, const ReadScope& at, int format);

}  // namespace engine
