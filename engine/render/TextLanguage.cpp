/*
 * Converts languages to and from their saved names by scanning EnumNames<Language>; locales come
 * from a separate switch, so a new language needs an entry in both.
 */
#include "engine/render/TextLanguage.h"

namespace engine {

std::optional<Language> LanguageFromName(std::string_view name) {
    for (const auto& [value, text] : EnumNames<Language>::values) {
        if (name == text) return value;
    }
    return std::nullopt;
}

const char* LanguageName(Language language) {
    for (const auto& [value, text] : EnumNames<Language>::values) {
        if (value == language) return text;
    }
    // Reached only for a value outside the table, so callers still get a valid string.
    return "ChineseTraditional";
}

const char* LanguageLocale(Language language) {
    switch (language) {
        case Language::ChineseTraditional:
            return "zh_Hant_TW";
        case Language::ChineseSimplified:
            return "zh_Hans_CN";
        case Language::English:
            return "en_US";
        case Language::Japanese:
            return "ja_JP";
    }
    return "en_US";
}

}  // namespace engine
