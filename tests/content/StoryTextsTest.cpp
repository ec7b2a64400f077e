// The story files under assets/text/story/: every chapter complete in every language, texts of a
// comparable reading length, the same Tengu lines everywhere, and the reader's laid-out lines
// keeping the line-start and line-end rules.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextLineBreak.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/story/ConStoryCG.h"
#include "game/story/StoryPage.h"
#include "game/story/StoryTexts.h"

namespace {

using game::kStoryChapters;
using game::kStoryLanguages;

std::u32string CodePoints(std::string_view s) {
    std::u32string out;
    const auto n = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c = 0;
        U8_NEXT(s.data(), i, n, c);
        out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

// Characters a reader reads: every code point but spaces and line feeds.
int Characters(std::string_view s) {
    int n = 0;
    for (char32_t c : CodePoints(s)) n += u_isUWhiteSpace(static_cast<UChar32>(c)) ? 0 : 1;
    return n;
}

int Words(std::string_view s) {
    int n = 0;
    bool inWord = false;
    for (char32_t c : CodePoints(s)) {
        const bool space = u_isUWhiteSpace(static_cast<UChar32>(c));
        if (!space && !inWord) ++n;
        inWord = !space;
    }
    return n;
}

std::vector<game::StoryTexts> AllStories() {
    std::vector<game::StoryTexts> out;
    for (const char* language : kStoryLanguages)
        out.push_back(game::LoadStoryTexts(game::StoryTextFile(YAMAKAZE_ASSETS_DIR, language), language));
    return out;
}

TEST(StoryTexts, EveryChapterIsCompleteInEveryLanguageWithAComparableReadingLength) {
    const std::vector<game::StoryTexts> stories = AllStories();
    const game::StoryTexts& traditional = stories[0];
    for (const game::StoryTexts& story : stories) {
        SCOPED_TRACE(story.language);
        ASSERT_EQ(story.chapters.size(), static_cast<std::size_t>(kStoryChapters));
        for (int c = 0; c < kStoryChapters; ++c) {
            SCOPED_TRACE("chapter " + std::to_string(c + 1));
            const game::StoryChapter& chapter = story.chapters[static_cast<std::size_t>(c)];
            EXPECT_GT(Characters(chapter.title), 0);
            EXPECT_GT(Characters(chapter.subtitle), 0);
            const int chinese = Characters(traditional.chapters[static_cast<std::size_t>(c)].text);
            if (story.language == "English") {
                // English says in one word what Chinese says in about one and a half characters.
                const int words = Words(chapter.text);
                EXPECT_GE(words, chinese * 45 / 100) << words << " words for " << chinese << " characters";
                EXPECT_LE(words, chinese * 95 / 100) << words << " words for " << chinese << " characters";
            } else {
                const int n = Characters(chapter.text);
                EXPECT_GE(n, 250);
                EXPECT_LE(n, 500);
                if (story.language == "Japanese") {
                    // Kana endings make Japanese run longer than Chinese for the same story.
                    EXPECT_GE(n, chinese * 11 / 10) << n << " for " << chinese;
                    EXPECT_LE(n, chinese * 18 / 10) << n << " for " << chinese;
                }
            }
        }
    }
}

TEST(StoryTexts, EveryLanguageHasTheSameEightToTwelveTenguLines) {
    const std::vector<game::StoryTexts> stories = AllStories();
    for (const game::StoryTexts& story : stories) {
        SCOPED_TRACE(story.language);
        EXPECT_GE(story.tenguLines.size(), 8u);
        EXPECT_LE(story.tenguLines.size(), 12u);
        EXPECT_EQ(story.tenguLines.size(), stories[0].tenguLines.size());
        for (const std::string& line : story.tenguLines) EXPECT_LE(Characters(line), 50) << line;
    }
}

// Every page of the reader as the game sets it, on a small, the reference and a large screen: no
// laid-out line starts with closing punctuation or ends with an opening mark, no glyph is missing,
// and the title and subtitle fit on one line.
TEST(StoryTexts, TheReadersLinesKeepTheLineStartAndLineEndRules) {
    game::RegisterGameTypes();
    game::ResetForFreshRun();
    engine::Harness game;
    game.GetWorld().RegisterScene("3 Story", [](engine::Scene& s) { s.CreateObject("Stand-in"); });
    game::ConStoryCG::tmpChapterName = "Chapter 01";
    game.Load(game::kStoryReaderScene);
    game.Step();
    const game::ConStoryCG* reader = game.GetWorld().FindObjectsOfType<game::ConStoryCG>().front();
    engine::FontLibrary fonts;
    int lines = 0;
    for (const char* language : kStoryLanguages) {
        engine::Object* root = reader->LanguageRoot(language);
        ASSERT_NE(root, nullptr);
        root->SetActive(true);
        for (int c = 0; c < kStoryChapters; ++c) {
            engine::Object& page = root->transform.GetChild(c)->GetObject();
            page.SetActive(true);  // fills the page from its story file
            const auto* filled = page.GetComponent<game::StoryPage>();
            ASSERT_NE(filled, nullptr);
            for (const engine::Vec2 screen :
                 {engine::Vec2{720, 1280}, engine::Vec2{1080, 1920}, engine::Vec2{1440, 2560}}) {
                const float ppu = engine::Canvas::PixelsPerUnit(screen);
                for (const engine::Text* text :
                     {filled->title.Get(), filled->subtitle.Get(), filled->body.Get()}) {
                    SCOPED_TRACE(std::string(language) + " chapter " + std::to_string(c + 1) + " " +
                                 text->GetObject().name + " at " +
                                 std::to_string(static_cast<int>(screen.x)));
                    ASSERT_FALSE(text->GetText().empty());
                    const float width = text->GetComponent<engine::RectTransform>()->Rect().width;
                    const engine::TextLayout layout =
                        engine::LayoutText(fonts, text->GetText(), text->Style(ppu, width));
                    EXPECT_FALSE(layout.missingGlyphs);
                    if (text != filled->body.Get()) {
                        EXPECT_EQ(layout.lines.size(), 1u);
                    }
                    for (const engine::TextLine& line : layout.lines) {
                        const std::u32string cps = CodePoints(line.text);
                        if (cps.empty()) continue;  // the blank line between paragraphs
                        ++lines;
                        EXPECT_FALSE(engine::IsLineStartForbidden(cps.front())) << line.text;
                        EXPECT_FALSE(engine::IsLineEndForbidden(cps.back())) << line.text;
                        EXPECT_LE(line.width, text->Style(ppu, width).wrapWidth) << line.text;
                    }
                }
            }
        }
    }
    EXPECT_GT(lines, 4 * 12 * 3 * 10);
}

}  // namespace
