#pragma once
// One chapter's page of the story reader: its title, subtitle and text, filled from the story file
// of its language when the scene leaves them empty, and a rectangle that grows with the text, so
// that the reader's scroll view holds the whole page (title at the top, the last line reachable).
//
// Layout: the page is anchored at its parent's top; `body` (a Text with fitHeight) hangs from the
// page's top at its own local y (negative); `bottomMargin` canvas units of paper follow the text.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

namespace game {

class StoryPage : public engine::Component {
public:
    std::string language;  ///< a saved "language" value: which story file fills the page
    int chapter = 1;       ///< 1 to 12
    engine::Handle<engine::Text> title;
    engine::Handle<engine::Text> subtitle;
    engine::Handle<engine::Text> body;
    float bottomMargin = 80;  ///< canvas units below the last line
    static void Reflect(engine::Reflector<StoryPage>& r);

    /// Fills the texts the scene left empty (all three stay as they are when the file is broken:
    /// the error is logged and the page shows what the scene has).
    void Awake() override;
    /// Keeps the page's height at the body's bottom plus the margin.
    void LateUpdate() override;
};

}  // namespace game
