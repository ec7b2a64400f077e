#pragma once
// The story's texts, one data file per language under assets/text/story/ (a writer changes them
// without building the game):
//
//   { "format": 1, "language": "English",
//     "chapters": [ { "title": "...", "subtitle": "...", "text": "..." } x 12 ],
//     "tenguLines": [ "...", ... ] }
//
// "text" is the chapter's story ("\n" breaks a line, "\n\n" starts a paragraph); "tenguLines" are
// the story browser Tengu's lines, entry i being the same line in every language.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace game {

inline constexpr int kStoryChapters = 12;
/// The saved "language" values that have a story file, in the order the game lists them.
inline constexpr std::array<const char*, 4> kStoryLanguages = {"ChineseTraditional", "ChineseSimplified",
                                                               "English", "Japanese"};

struct StoryChapter {
    std::string title;
    std::string subtitle;
    std::string text;
};

struct StoryTexts {
    std::string language;
    std::vector<StoryChapter> chapters;   ///< always kStoryChapters, chapter 1 first
    std::vector<std::string> tenguLines;  ///< at least one
};

/// The story file of `language` ("English" ...) under an assets folder.
std::filesystem::path StoryTextFile(const std::filesystem::path& assetsRoot, std::string_view language);

/// Reads and checks one story file: format 1, its language, twelve chapters each with a non-empty
/// title, subtitle and text, at least one Tengu line, no unknown keys (the JSON reader refuses
/// bytes that are not UTF-8). Throws
/// engine::LoadError naming the file and the JSON path of what is wrong.
StoryTexts LoadStoryTexts(const std::filesystem::path& file, std::string_view language);

/// The story of `language` from the world's assets folder, or nothing when the language has no
/// file or the file cannot be read (the error, naming the file, goes to the log).
std::optional<StoryTexts> ReadStoryTexts(const engine::World& world, std::string_view language);

}  // namespace game
