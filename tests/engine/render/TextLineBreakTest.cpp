/*
 * Tests where BreakTextLines cuts a text into lines, without a font: the width of a piece comes
 * from a function the caller passes in, here a fixed 10 px per character. IsLineStartForbidden and
 * IsLineEndForbidden hold the rules for marks that may not begin or end a line, and they are
 * checked both by themselves and through the finished lines. A table covers single rules, and a
 * longer text is wrapped at many widths to check what must hold for them all. The last test covers
 * the repair of ill-formed UTF-8.
 */
#include "engine/render/TextLineBreak.h"

#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Lines = std::vector<std::string>;

// Every character is 10 px wide, so the wrap widths below count characters.
int TenPerCharacter(std::string_view s) {
    // U8_FWD_1 moves i past one whole code point and the loop counts the steps, so 天狗 is 2
    // characters and 20 px although it has 6 bytes.
    int count = 0;
    const auto n = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < n; ++count) U8_FWD_1(s.data(), i, n);
    return count * 10;
}

// A width of 0 means no wrapping, so that only line feeds split the text. An empty text gives an
// empty list, while an empty line between two feeds is kept as an empty string.
struct WrapCase {
    const char* what;
    Language language;
    const char* text;
    int width;
    Lines expected;
};

class TextLineBreakCases : public ::testing::TestWithParam<WrapCase> {};

// When the next line would start with a forbidden mark, the break moves back. In 天狗の骨です。 at 60 px
// six characters fit, but 。 would then stand alone, so す goes down with it. If there is nowhere to
// move back to, the line grows past the width: at 10 px ショート keeps ショー together as 30 px. The same
// happens after an opening mark, where 「天 takes 20 px of 10. A word that is too wide is cut
// between letters under the same rules, so ABCDEFGH. at 40 px ends in EFG and H.
TEST_P(TextLineBreakCases, BreaksWhereTheRulesAllow) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(BreakTextLines(c.text, c.language, c.width, TenPerCharacter), c.expected) << c.what;
}

// Each wrapped case notes what a break at the last character that fits would have given.
INSTANTIATE_TEST_SUITE_P(TextLineBreak, TextLineBreakCases,
                         ::testing::Values(
                             // naive: 天狗の骨です | 。
                             WrapCase{"full stop stays with its sentence",
                                      Language::Japanese,
                                      "天狗の骨です。",
                                      60,
                                      {"天狗の骨で", "す。"}},
                             // naive: 他說「天狗 | 」的骨
                             WrapCase{"closing bracket stays with its word",
                                      Language::ChineseTraditional,
                                      "他說「天狗」的骨",
                                      50,
                                      {"他說「天", "狗」的骨"}},
                             // naive: 天狗的骨 | ，很轻
                             WrapCase{"comma stays on its line",
                                      Language::ChineseSimplified,
                                      "天狗的骨，很轻",
                                      40,
                                      {"天狗的", "骨，很轻"}},
                             // naive: シ | ョ | ー | ト
                             WrapCase{
                                 "small kana and long vowel mark never start a line, even past the width",
                                 Language::Japanese,
                                 "ショート",
                                 10,
                                 {"ショー", "ト"}},
                             // naive: ABCD | EFGH | .
                             WrapCase{"a word wider than the line is cut, but not before its full stop",
                                      Language::English,
                                      "ABCDEFGH.",
                                      40,
                                      {"ABCD", "EFG", "H."}},
                             // naive: “ | A | B | C | D | E | F | G | H | ”
                             WrapCase{"a word wider than the line is cut, but not after its opening quote",
                                      Language::English,
                                      "\u201cABCDEFGH\u201d",
                                      10,
                                      {"\u201cA", "B", "C", "D", "E", "F", "G", "H\u201d"}},
                             // naive: 「 | 天 | 狗 | 」
                             WrapCase{"an opening bracket is never left at a line's end, even past the width",
                                      Language::Japanese,
                                      "「天狗」",
                                      10,
                                      {"「天", "狗」"}},
                             WrapCase{"English breaks between words and drops the spaces there",
                                      Language::English,
                                      "The Tengu  flies far",
                                      100,
                                      {"The Tengu", "flies far"}},
                             WrapCase{"a line feed starts a new line, with or without a width",
                                      Language::Japanese,
                                      "天狗\n骨",
                                      0,
                                      {"天狗", "骨"}},
                             WrapCase{"CR LF is one line feed and an empty line stays",
                                      Language::English,
                                      "one\r\ntwo\n\nthree",
                                      0,
                                      {"one", "two", "", "three"}},
                             WrapCase{"line feeds and wrapping together",
                                      Language::ChineseTraditional,
                                      "天狗的骨頭\n在這裡。",
                                      30,
                                      {"天狗的", "骨頭", "在這", "裡。"}},
                             WrapCase{"no width keeps a paragraph on one line",
                                      Language::Japanese,
                                      "天狗の骨です。",
                                      0,
                                      {"天狗の骨です。"}},
                             WrapCase{"an empty text has no lines", Language::English, "", 100, {}}));

TEST(TextLineBreak, ClosingPunctuationNeverStartsALine) {
    // The string object holds just the characters; a loop over the bare literal would also test
    // its closing zero.
    for (const char32_t c : std::u32string(U"、。，．・：；？！）」』】〕〉》ゃっーァ々…,.!?)]”’")) {
        EXPECT_TRUE(IsLineStartForbidden(c)) << "U+" << std::hex << static_cast<unsigned>(c);
    }
    // Opening marks and the plain space may start a line as far as this rule goes; dropping the
    // spaces at a break is the work of BreakTextLines.
    for (const char32_t c : std::u32string(U"天狗の骨A1「（([“ ")) {
        EXPECT_FALSE(IsLineStartForbidden(c)) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

TEST(TextLineBreak, OpeningMarksNeverEndALine) {
    for (const char32_t c : std::u32string(U"「『（〈《【〔([{“‘«")) {
        EXPECT_TRUE(IsLineEndForbidden(c)) << "U+" << std::hex << static_cast<unsigned>(c);
    }
    // Closing marks are the counterpart: they may end a line but not start one, so no bracket is
    // barred from both places.
    for (const char32_t c : std::u32string(U"天狗の骨A1、。」』）)]”’!")) {
        EXPECT_FALSE(IsLineEndForbidden(c)) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

TEST(TextLineBreak, LongTextsWrapWithinTheWidthAndLoseNothing) {
    // The text has no spaces on purpose. Spaces at a break are dropped, so with them the joined
    // lines could not equal the text again.
    const std::string text =
        "天狗は山の風に乗って、骨を探しに行った。「どこだろう？」と言いながら、ずっと飛び続けた。";
    for (int width = 10; width <= 120; width += 10) {
        const Lines lines = BreakTextLines(text, Language::Japanese, width, TenPerCharacter);
        std::string joined;
        for (const auto& line : lines) {
            joined += line;
            // Has to hold before the first character is read below, as an empty line has none.
            ASSERT_FALSE(line.empty());
            UChar32 first = 0;
            int32_t i = 0;
            U8_NEXT(line.data(), i, static_cast<int32_t>(line.size()), first);
            EXPECT_FALSE(IsLineStartForbidden(static_cast<char32_t>(first))) << width << ": " << line;
            // A line may only pass the width when it cannot be cut without a bad line start.
            if (width >= 30) {
                EXPECT_LE(TenPerCharacter(line), width) << line;
            }
        }
        EXPECT_EQ(joined, text) << width;
    }
}

TEST(TextLineBreak, IllFormedBytesBecomeReplacementCharacters) {
    // The literal is split after \xFF because a hex escape would otherwise swallow the following
    // b. The lone byte FF becomes one U+FFFD, and so does the cut-off sequence E5 A4: one mark for
    // the broken character, not one for each byte.
    EXPECT_EQ(SanitizeUtf8(std::string("a\xFF"
                                       "b\xE5\xA4",
                                       5)),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    // The length is given because the string would otherwise end at the zero byte. That byte is
    // removed, not replaced.
    EXPECT_EQ(SanitizeUtf8(std::string("a\0b", 3)), "ab");
    EXPECT_EQ(SanitizeUtf8("天狗"), "天狗");
}

}  // namespace
}  // namespace engine
