/*
 * Tests how LayoutText turns a text and a style into measured lines, using real fonts in four
 * languages. A layout gives the size of the whole text, the width of each line and the glyphs that
 * were missing; LineX and LineY then place a line inside it. The tests compare such values with
 * each other more than with fixed pixel counts, so they do not hang on the exact measures of a
 * font. Placing a box and reading language names need no font and are plain tests.
 */
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include "engine/render/TextLineBreak.h"

namespace engine {
namespace {

struct Sample {
    Language language;
    const char* text;
};

// One sentence per language, with the characters whose shapes differ between regions.
constexpr Sample kSamples[] = {
    {Language::ChineseTraditional, "天狗的骨頭在這裡，快把它們收集起來！"},
    {Language::ChineseSimplified, "天狗的骨头在这里，快把它们收集起来！"},
    {Language::English, "The Tengu's bones are here: collect them all!"},
    {Language::Japanese, "天狗の骨はここにある。「全部集めよう！」"},
};

// Loading fonts once per suite is enough, since the tests share the library and keep their layouts
// to themselves.
class FontFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts_ = new FontLibrary(); }
    static void TearDownTestSuite() {
        delete fonts_;
        fonts_ = nullptr;
    }
    static FontLibrary* fonts_;
};
FontLibrary* FontFixture::fonts_ = nullptr;

using TextLayoutTest = FontFixture;

TEST_F(TextLayoutTest, EveryLanguageLaysOutWithoutMissingGlyphs) {
    for (const Sample& s : kSamples) {
        const TextLayout layout = LayoutText(*fonts_, s.text, TextStyle{s.language, 32});
        EXPECT_FALSE(layout.missingGlyphs) << LanguageName(s.language);
        ASSERT_EQ(layout.lines.size(), 1u) << LanguageName(s.language);
        // More than ten ems of 32 px. The style sets no width, so even the longest sentence must
        // stay on one line.
        EXPECT_GT(layout.width, 32 * 10) << LanguageName(s.language);
        EXPECT_EQ(layout.height, layout.lineHeight);
    }
}

TEST_F(TextLayoutTest, CharactersTheFontLacksAreReportedOnce) {
    const TextLayout layout =
        LayoutText(*fonts_, "骨\U0001F9B4骨\U0001F9B4 \n", TextStyle{Language::Japanese, 32});
    EXPECT_TRUE(layout.missingGlyphs);
    // The missing character occurs twice in the text but is listed once, and neither the space nor
    // the line feed counts as missing.
    EXPECT_EQ(layout.missing, U"\U0001F9B4");
}

TEST_F(TextLayoutTest, WrappedLinesFitTheWidthAndNeverStartWithClosingPunctuation) {
    for (const Sample& s : kSamples) {
        for (const int width : {90, 150, 230}) {
            const TextLayout layout =
                LayoutText(*fonts_, s.text, TextStyle{s.language, 24, {}, {}, 1, width});
            // A text that fits on one line would make the checks below prove nothing about
            // wrapping.
            ASSERT_GT(layout.lines.size(), 1u) << LanguageName(s.language) << " " << width;
            for (const TextLine& line : layout.lines) {
                EXPECT_LE(line.width, width) << line.text;
                UChar32 first = 0;
                int32_t i = 0;
                // Decodes the whole first character, since the rule is about code points and a CJK
                // character takes three bytes in UTF-8.
                U8_NEXT(line.text.data(), i, static_cast<int32_t>(line.text.size()), first);
                EXPECT_FALSE(IsLineStartForbidden(static_cast<char32_t>(first))) << line.text;
            }
        }
    }
}

TEST_F(TextLayoutTest, LineFeedStartsALineBelowWithTheLineSpacing) {
    const TextStyle single{Language::Japanese, 32};
    const TextLayout one = LayoutText(*fonts_, "天狗", single);
    const TextLayout two = LayoutText(*fonts_, "天狗\n骨", single);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_EQ(two.lines[0].text, "天狗");
    EXPECT_EQ(two.width, one.width);  // the line feed itself draws nothing
    EXPECT_EQ(two.LineY(1), two.lineAdvance);
    // The last line counts with its own height, not with the advance to a line that does not
    // follow.
    EXPECT_EQ(two.height, two.lineAdvance + two.lineHeight);

    TextStyle wide = single;
    wide.lineSpacing = 2;
    const TextLayout spaced = LayoutText(*fonts_, "天狗\n骨", wide);
    // One pixel of tolerance leaves room for rounding the advance after the spacing is applied.
    EXPECT_NEAR(spaced.lineAdvance, 2 * two.lineAdvance, 1);
}

TEST_F(TextLayoutTest, AlignmentPlacesShorterLines) {
    const TextLayout layout = LayoutText(*fonts_, "天狗天狗\n骨", TextStyle{Language::Japanese, 32});
    ASSERT_EQ(layout.lines.size(), 2u);
    // The space that the shorter line leaves free. Centre takes half of it in whole pixels, so a
    // slack of 65 would give 32. The widest line has none and starts at 0 under any alignment.
    const int slack = layout.width - layout.lines[1].width;
    ASSERT_GT(slack, 0);
    EXPECT_EQ(layout.LineX(1, TextAlignment::Left), 0);
    EXPECT_EQ(layout.LineX(1, TextAlignment::Center), slack / 2);
    EXPECT_EQ(layout.LineX(1, TextAlignment::Right), slack);
    EXPECT_EQ(layout.LineX(0, TextAlignment::Right), 0);
}

TEST(TextAnchor, PlacesAPictureInABox) {
    // For a picture of 40 x 10, the middle is x = 10 + (100 - 40) / 2 = 40 and y = 20 + (50 - 10)
    // / 2 = 40. The lower right is x = 10 + 60 = 70 and y = 20 + 40 = 60, with y growing
    // downwards.
    const TextRect box{10, 20, 100, 50};
    EXPECT_EQ(AlignInBox(box, 40, 10, TextAnchor::UpperLeft), (TextRect{10, 20, 40, 10}));
    EXPECT_EQ(AlignInBox(box, 40, 10, TextAnchor::MiddleCenter), (TextRect{40, 40, 40, 10}));
    EXPECT_EQ(AlignInBox(box, 40, 10, TextAnchor::LowerRight), (TextRect{70, 60, 40, 10}));
    EXPECT_EQ(HorizontalAlignment(TextAnchor::LowerCenter), TextAlignment::Center);
}

TEST(Language, ReadsTheSavedNames) {
    EXPECT_EQ(LanguageFromName("ChineseTraditional"), Language::ChineseTraditional);
    EXPECT_EQ(LanguageFromName("ChineseSimplified"), Language::ChineseSimplified);
    EXPECT_EQ(LanguageFromName("English"), Language::English);
    EXPECT_EQ(LanguageFromName("Japanese"), Language::Japanese);
    // Names must match in case too, and an unknown one gives no language instead of a default, so
    // the caller has to choose.
    EXPECT_EQ(LanguageFromName("japanese"), std::nullopt);
    EXPECT_EQ(LanguageFromName(""), std::nullopt);
    EXPECT_STREQ(LanguageName(Language::ChineseSimplified), "ChineseSimplified");
}

}  // namespace
}  // namespace engine
