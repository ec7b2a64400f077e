/*
 * Splits a UTF-8 text at its line feeds and wraps each paragraph greedily to a pixel width.
 * WrapParagraph takes ICU's line boundaries, drops those the two forbidden-character tests reject,
 * and ends each line at the last one that still measures within the width. When not even the first
 * piece fits, it turns to character boundaries under the same tests. The ICU iterators are kept
 * per thread and pointed at each new text in turn. Positions are byte offsets throughout.
 */
#include "engine/render/TextLineBreak.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <memory>

#include "engine/core/Log.h"

namespace engine {
namespace {

// `pos` must lie inside `s`. U8_NEXT gives a negative value for ill-formed bytes, which becomes
// U+FFFD here.
char32_t CodePointAt(std::string_view s, std::size_t pos) {
    int32_t i = static_cast<int32_t>(pos);
    UChar32 c = 0;
    U8_NEXT(s.data(), i, static_cast<int32_t>(s.size()), c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

char32_t CodePointBefore(std::string_view s, std::size_t pos) {
    int32_t i = static_cast<int32_t>(pos);
    UChar32 c = 0;
    U8_PREV(s.data(), 0, i, c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

// Loops because the kinds of space can be mixed: after "a", a space and U+3000, the three-byte
// U+3000 goes first and then the space.
std::string_view TrimEnd(std::string_view s) {
    constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
    for (;;) {
        if (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
            s.remove_suffix(1);
        } else if (s.ends_with(kIdeographicSpace)) {
            s.remove_suffix(kIdeographicSpace.size());
        } else {
            return s;
        }
    }
}

// ICU iterators are costly to create: one per language (and one for characters) per thread.
icu::BreakIterator* MakeIterator(bool line, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        line ? icu::BreakIterator::createLineInstance(icu::Locale(locale.c_str()), status)
             : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        Log::Error("text: ICU has no {} break rules for \"{}\" ({}); lines break between any characters",
                   line ? "line" : "character", locale, u_errorName(status));
        return nullptr;
    }
    return it.release();
}

icu::BreakIterator* LineIterator(Language language) {
    thread_local std::array<std::unique_ptr<icu::BreakIterator>, 4> iterators;
    thread_local std::array<bool, 4> tried{};
    const auto i = static_cast<std::size_t>(language);
    // The flag is set before the attempt, so a language whose rules are missing is logged once per
    // thread and yields null from then on, which Boundaries accepts.
    if (!tried[i]) {
        tried[i] = true;
        // Strict rules: no break before small kana or the prolonged sound mark either.
        iterators[i].reset(MakeIterator(true, std::string(LanguageLocale(language)) + "@lb=strict"));
    }
    return iterators[i].get();
}

icu::BreakIterator* CharacterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator;
    thread_local bool tried = false;
    if (!tried) {
        tried = true;
        iterator.reset(MakeIterator(false, "root"));
    }
    return iterator.get();
}

// Offsets after each boundary of `s` (the end included), in bytes.
std::vector<std::size_t> Boundaries(icu::BreakIterator* it, std::string_view s) {
    std::vector<std::size_t> out;
    if (!it) {
        const auto n = static_cast<int32_t>(s.size());
        for (int32_t i = 0; i < n;) {
            U8_FWD_1(s.data(), i, n);
            out.push_back(static_cast<std::size_t>(i));
        }
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* text = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
    it->setText(text, status);
    if (U_SUCCESS(status)) {
        // With a UTF-8 UText the boundaries are byte offsets. The first one is 0 and would make an
        // empty piece, so it is left out.
        for (int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next()) {
            if (b > 0) out.push_back(static_cast<std::size_t>(b));
        }
    }
    utext_close(text);
    // The end has to be present even when ICU failed: the paragraph then counts as one piece, and
    // the wrapping loop still finds a break beyond `start`.
    if (out.empty() || out.back() != s.size()) out.push_back(s.size());
    return out;
}

// Each line takes as many pieces as fit from `start`. With breaks at 4, 8 and 12, 10 pixels per
// byte and a maxWidth of 90, the first line ends at 8 (80 pixels) and the second at 12 (40
// pixels).
void WrapParagraph(std::string_view p, Language language, int maxWidth, const TextMeasure& measure,
                   std::vector<std::string>& lines) {
    // Without a limit the paragraph keeps its trailing spaces; an empty one still adds an empty
    // line, so blank lines survive.
    if (maxWidth <= 0 || p.empty()) {
        lines.emplace_back(p);
        return;
    }
    auto allowed = [&](std::size_t pos) {
        if (pos >= p.size()) return true;
        return !IsLineStartForbidden(CodePointAt(p, pos)) &&
               (pos == 0 || !IsLineEndForbidden(CodePointBefore(p, pos)));
    };
    // Measured without trailing spaces, as the line is stored, so a space past the edge does not
    // push its word to the next line.
    auto fits = [&](std::size_t from, std::size_t to) {
        return measure(TrimEnd(p.substr(from, to - from))) <= maxWidth;
    };

    // ICU's strict rules already forbid nearly every bad line start and end; the filter catches the
    // rest, and keeps the cuts inside a word too wide for the line to the same rules.
    std::vector<std::size_t> breaks = Boundaries(LineIterator(language), p);
    std::erase_if(breaks, [&](std::size_t b) { return !allowed(b); });

    std::size_t start = 0;
    while (start < p.size()) {
        auto next = std::upper_bound(breaks.begin(), breaks.end(), start);
        // Widths grow with the line: the last break that fits is found by bisection.
        const auto over =
            std::partition_point(next, breaks.end(), [&](std::size_t b) { return fits(start, b); });
        std::size_t end = over != next ? *(over - 1) : 0;
        if (end == 0) {
            // Not even the first piece fits: cut it between characters, at the last cut that fits
            // and starts no line with closing punctuation; failing that, at the first allowed cut.
            const std::size_t pieceEnd = next != breaks.end() ? *next : p.size();
            const std::string_view piece = p.substr(start, pieceEnd - start);
            std::size_t firstAllowed = 0;
            // A word of five letters, 10 pixels each, with a maxWidth of 30 is cut after the
            // third; the other two letters go through the outer loop again.
            for (std::size_t offset : Boundaries(CharacterIterator(), piece)) {
                const std::size_t cut = start + offset;
                if (!allowed(cut)) continue;
                // Noted before the width test, so a first character wider than the line is still
                // taken and `start` moves on.
                if (firstAllowed == 0) firstAllowed = cut;
                if (!fits(start, cut)) break;
                end = cut;
            }
            if (end == 0) end = firstAllowed != 0 ? firstAllowed : pieceEnd;
        }
        lines.emplace_back(TrimEnd(p.substr(start, end - start)));
        start = end;
    }
}

}  // namespace

// The line-breaking class decides first. Curly quotes and guillemets share one quotation class for
// both ends, so the general category has to tell the closing ones from the opening ones.
bool IsLineStartForbidden(char32_t c) {
    const auto cp = static_cast<UChar32>(c);
    switch (u_getIntPropertyValue(cp, UCHAR_LINE_BREAK)) {
        case U_LB_CLOSE_PUNCTUATION:             // 、。，．）」』】〕〉》
        case U_LB_CLOSE_PARENTHESIS:             // ) ]
        case U_LB_EXCLAMATION:                   // ！？!?
        case U_LB_INFIX_NUMERIC:                 // , . : ;
        case U_LB_NONSTARTER:                    // ・：；々ゝ〜
        case U_LB_CONDITIONAL_JAPANESE_STARTER:  // small kana, ー
        case U_LB_INSEPARABLE:                   // … ‥
            return true;
        default:
            break;
    }
    return u_charType(cp) == U_FINAL_PUNCTUATION;  // ’ ” »
}

bool IsLineEndForbidden(char32_t c) {
    const auto cp = static_cast<UChar32>(c);
    if (u_getIntPropertyValue(cp, UCHAR_LINE_BREAK) == U_LB_OPEN_PUNCTUATION) return true;  // 「『（【〈《([
    const auto type = u_charType(cp);
    return type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION;  // “ ‘ «
}

// "a", the byte FF, a NUL and "b" come out as "a", U+FFFD and "b"; the result can be longer than
// the input.
std::string SanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto n = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < n;) {
        const int32_t from = i;
        UChar32 c = 0;
        U8_NEXT(text.data(), i, n, c);
        if (c < 0)
            out += "\xEF\xBF\xBD";
        else if (c != 0)
            out.append(text.data() + from, static_cast<std::size_t>(i - from));
    }
    return out;
}

std::vector<std::string> BreakTextLines(std::string_view text, Language language, int maxWidth,
                                        const TextMeasure& measure) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t feed = text.find_first_of("\r\n", from);
        WrapParagraph(
            text.substr(from, feed == std::string_view::npos ? std::string_view::npos : feed - from),
            language, maxWidth, measure, lines);
        if (feed == std::string_view::npos) break;
        from = feed + 1;
        // In "a\r\nb" the feed is at 1 and `from` becomes 2, then 3, so the pair makes one break
        // and no empty line between.
        if (text[feed] == '\r' && from < text.size() && text[from] == '\n') ++from;
    }
    return lines;
}

}  // namespace engine
