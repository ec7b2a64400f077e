/*
 * Loads the Tengu's lines for all languages as one unit, so that a line number means the same line
 * whichever language is shown.
 */
#include "game/story/RecordTenguText.h"

#include <array>
#include <optional>

#include "engine/core/Log.h"
#include "game/story/StoryTexts.h"

namespace game {

void RecordTenguText::Awake() {
    // Same order as kStoryLanguages, since one index serves both arrays.
    const std::array<std::vector<std::string>*, 4> tables = {
        &text_ChineseTraditional, &text_ChineseSimplified, &text_English, &text_Japanese};
    for (const auto* table : tables)
        if (!table->empty()) return;
    // Collected apart from the members, so a failure at the third file leaves no list half filled;
    // the members change only in the last loop.
    std::array<std::vector<std::string>, 4> read;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        std::optional<StoryTexts> story = ReadStoryTexts(*GetWorld(), kStoryLanguages[i]);
        if (!story) return;  // logged
        read[i] = std::move(story->tenguLines);
        if (read[i].size() != read[0].size()) {
            engine::Log::Error(
                "story text: {} has {} Tengu lines, {} has {}; every language needs the same lines",
                kStoryLanguages[i], read[i].size(), kStoryLanguages[0], read[0].size());
            return;
        }
    }
    for (std::size_t i = 0; i < tables.size(); ++i) *tables[i] = std::move(read[i]);
}

}  // namespace game
