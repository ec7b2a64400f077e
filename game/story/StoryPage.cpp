/*
 * Fills a chapter page's empty texts once at Awake, then fits the page's height to its body after
 * every frame's updates.
 */
#include "game/story/StoryPage.h"

#include <cmath>
#include <optional>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/story/StoryTexts.h"

namespace game {

void StoryPage::Reflect(engine::Reflector<StoryPage>& r) {
    r.Field("language", &StoryPage::language)
        .Field("chapter", &StoryPage::chapter)
        .Range(1, kStoryChapters)
        .Field("title", &StoryPage::title)
        .Required()
        .Field("subtitle", &StoryPage::subtitle)
        .Required()
        .Field("body", &StoryPage::body)
        .Required()
        .Field("bottomMargin", &StoryPage::bottomMargin);
}

void StoryPage::Awake() {
    engine::Text* texts[] = {title.Get(), subtitle.Get(), body.Get()};
    bool empty = false;
    // One empty text is enough to read the file, but only empty ones are overwritten below, so a
    // title set in the scene stays.
    for (engine::Text* t : texts) empty = empty || (t && t->GetText().empty());
    if (!empty) return;
    const std::optional<StoryTexts> story = ReadStoryTexts(*GetWorld(), language);
    if (!story || chapter < 1 || chapter > kStoryChapters) return;
    const StoryChapter& c = story->chapters[static_cast<std::size_t>(chapter - 1)];
    const std::string* values[] = {&c.title, &c.subtitle, &c.text};
    for (int i = 0; i < 3; ++i) {
        if (texts[i] && texts[i]->GetText().empty()) texts[i]->SetText(*values[i]);
    }
}

void StoryPage::LateUpdate() {
    auto* page = GetComponent<engine::RectTransform>();
    const engine::Text* text = body.Get();
    const auto* bodyRect = text ? text->GetComponent<engine::RectTransform>() : nullptr;
    if (!page || !bodyRect) return;
    // The body hangs at a negative y, so negating it gives the space above the body. With y -200,
    // a body height of 1500 and a margin of 80, the page is 1780 high.
    const float height =
        -text->GetObject().transform.LocalPosition().y + bodyRect->Rect().height + bottomMargin;
    const engine::UiRect now = page->Rect();
    // Differences up to half a unit are ignored, so rounding does not resize the page every frame.
    if (std::fabs(now.height - height) > 0.5f) page->SetSize({now.width, height});
}

}  // namespace game
