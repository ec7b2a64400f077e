/*
 * Reads a language's story file and checks it completely before handing anything out.
 * ReadStoryTexts picks the file and turns a load error into a log entry and an empty result;
 * LoadStoryTexts does the parsing and throws at the first fault. The read scopes passed along
 * carry the JSON path, so each message points at the exact entry.
 */
#include "game/story/StoryTexts.h"

#include <algorithm>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace game {

namespace {

constexpr int kFormat = 1;

// Relies on Fail throwing, because the iterator is dereferenced right after the check for a
// missing key. A missing key is reported at the parent, a wrong type or an empty string at the key
// itself.
std::string ReadText(const engine::Json& parent, std::string_view key, const engine::ReadScope& at) {
    const engine::ReadScope here = at.At(key);
    const auto it = parent.find(key);
    if (it == parent.end()) at.Fail("missing " + engine::Quote(key));
    if (!it->is_string()) here.Fail("expected a string, got " + engine::JsonTypeName(*it));
    std::string text = it->get<std::string>();
    if (text.empty()) here.Fail("is empty");
    return text;
}

// The result refers into the parent, which must outlive it; in LoadStoryTexts the parsed document
// lives until the function returns.
const engine::Json& ReadArray(const engine::Json& parent, std::string_view key, const engine::ReadScope& at) {
    const auto it = parent.find(key);
    if (it == parent.end()) at.Fail("missing " + engine::Quote(key));
    if (!it->is_array()) at.At(key).Fail("expected an array, got " + engine::JsonTypeName(*it));
    return *it;
}

}  // namespace

// "English" becomes text/story/English.json under the assets folder.
std::filesystem::path StoryTextFile(const std::filesystem::path& assetsRoot, std::string_view language) {
    return assetsRoot / "text" / "story" / (std::string(language) + ".json");
}

StoryTexts LoadStoryTexts(const std::filesystem::path& file, std::string_view language) {
    const engine::Json j = engine::ReadJsonFile(file);
    const engine::ReadScope at(file.string(), "", nullptr, nullptr);
    if (!j.is_object()) at.Fail("expected an object, got " + engine::JsonTypeName(j));
    engine::CheckKeys(j, at, {"format", "language", "chapters", "tenguLines"});
    engine::CheckFormat(j, at, kFormat);

    StoryTexts story;
    story.language = ReadText(j, "language", at);
    // Catches a file saved under the wrong name, such as an English.json whose content says
    // "Japanese".
    if (story.language != language)
        at.At("language")
            .Fail("is " + engine::Quote(story.language) + ", expected " + engine::Quote(language));

    const engine::Json& chapters = ReadArray(j, "chapters", at);
    const engine::ReadScope chaptersAt = at.At("chapters");
    // StoryPage indexes the chapters by number without looking at the size, so a list of any other
    // length must not get through.
    if (chapters.size() != static_cast<std::size_t>(kStoryChapters))
        chaptersAt.Fail("has " + std::to_string(chapters.size()) + " chapters, expected " +
                        std::to_string(kStoryChapters));
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const engine::Json& c = chapters[i];
        const engine::ReadScope cAt = chaptersAt.At(i);
        if (!c.is_object()) cAt.Fail("expected an object, got " + engine::JsonTypeName(c));
        engine::CheckKeys(c, cAt, {"title", "subtitle", "text"});
        // Braces evaluate from left to right, so with several faults in a chapter the title is
        // reported before the subtitle and the text.
        story.chapters.push_back(
            {ReadText(c, "title", cAt), ReadText(c, "subtitle", cAt), ReadText(c, "text", cAt)});
    }

    const engine::Json& lines = ReadArray(j, "tenguLines", at);
    const engine::ReadScope linesAt = at.At("tenguLines");
    if (lines.empty()) linesAt.Fail("has no lines");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const engine::Json& line = lines[i];
        if (!line.is_string()) linesAt.At(i).Fail("expected a string, got " + engine::JsonTypeName(line));
        std::string text = line.get<std::string>();
        if (text.empty()) linesAt.At(i).Fail("is empty");
        story.tenguLines.push_back(std::move(text));
    }
    return story;
}

std::optional<StoryTexts> ReadStoryTexts(const engine::World& world, std::string_view language) {
    // An unlisted language ends here without a log entry and never becomes part of a path.
    if (std::find(kStoryLanguages.begin(), kStoryLanguages.end(), language) == kStoryLanguages.end())
        return std::nullopt;
    const engine::AssetDatabase* assets = world.Service<engine::AssetDatabase>();
    // A world without an asset database falls back to the folder fixed at build time.
    const std::filesystem::path root = assets ? assets->Root() : std::filesystem::path(YAMAKAZE_ASSETS_DIR);
    try {
        // Only LoadError is turned into an empty result; any other exception passes on to the
        // caller.
        return LoadStoryTexts(StoryTextFile(root, language), language);
    } catch (const engine::LoadError& e) {
        engine::Log::Error("story text: {}", e.what());
        return std::nullopt;
    }
}

}  // namespace game
