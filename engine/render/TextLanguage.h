#pragma once
// The four languages the game's texts come in. The names are the values the save store keeps
// under "language" and the values scene files use.
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/Reflection.h"

namespace engine {

enum class Language { ChineseTraditional, ChineseSimplified, English, Japanese };

template <>
struct EnumNames<Language> {
    static constexpr std::array<std::pair<Language, const char*>, 4> values{{
        {Language::ChineseTraditional, "ChineseTraditional"},
        {Language::ChineseSimplified, "ChineseSimplified"},
        {Language::English, "English"},
        {Language::Japanese, "Japanese"},
    }};
};

/// The language saved as `name` ("ChineseTraditional", "ChineseSimplified", "English",
/// "Japanese"); nullopt for anything else (callers then keep what they show).
std::optional<Language> LanguageFromName(std::string_view name);
/// The saved name of a language, e.g. "Japanese".
const char* LanguageName(Language language);
/// The ICU locale whose line-breaking rules the language follows ("ja_JP", "zh_Hant_TW", ...).
const char* LanguageLocale(Language language);

}  // namespace engine
