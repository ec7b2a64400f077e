#pragma once
// The JSON side of reading data files (scenes, prefabs, animators, materials), for the readers only:
// component headers declare their fields through Reflection.h, which does without the JSON library.
// Every error names the file and the JSON path through the ReadScope it is given.
#include <nlohmann/json.hpp>

#include <cstddef>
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

/// Arrays and objects nest at most this deep in a data file; deeper text is a load error before
/// anything is built from it (scenes need about 2 levels per generation of children, see
/// AssetDatabase's kMaxChildDepth).
inline constexpr int kMaxJsonDepth = 256;
/// Error messages quote at most this many characters of a value, then "…".
inline constexpr std::size_t kExcerptLength = 60;

/// Parses the text of a data file, which may contain // and /* */ comments. Every failure (bad
/// syntax, a number beyond double range, nesting deeper than kMaxJsonDepth) is a LoadError that
/// names `file`, the JSON path where reading stopped, and the line and column of a syntax error.
Json ParseJson(std::string_view text, const std::string& file);

/// A JSON path for messages: "/" for the whole file; a long one (deep into nested values) is cut
/// to its first 160 characters with "…".
std::string ShortPointer(const std::string& pointer);

/// A short text of `j` for messages: its JSON, cut to kExcerptLength characters with "…".
std::string Excerpt(const Json& j);

/// Runs `read` and turns a JSON library error or a number conversion error that escapes it into a
/// LoadError naming `file`; LoadErrors pass through.
template <class F>
decltype(auto) ReadingFile(const std::string& file, F&& read);

/// "null", "a bool", "a string", "an array", "an object" or "a number": for messages.
std::string JsonTypeName(const Json& j);

/// `s` in double quotes, as error messages show names and keys.
std::string Quote(std::string_view s);

/// Fails unless `j` is an object whose keys are all in `allowed`; an unknown key is reported at its
/// own path with the keys that are allowed.
void CheckKeys(const Json& j, const ReadScope& at, std::initializer_list<std::string_view> allowed);

/// Fails unless `j` has "format": `format` (the version of the file layout this build reads).
void CheckFormat(const Json& j, const ReadScope& at, int format);

namespace detail {
[[noreturn]] void RethrowAsLoadError(const std::string& file);
}  // namespace detail

template <class F>
decltype(auto) ReadingFile(const std::string& file, F&& read) {
    try {
        return read();
    } catch (const LoadError&) {
        throw;
    } catch (const std::exception&) {
        detail::RethrowAsLoadError(file);
    }
}

}  // namespace engine
