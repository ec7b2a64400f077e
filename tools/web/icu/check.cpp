// Makes the break iterators the game makes (TextLineBreak.cpp) from the linked data and breaks a
// line of each language: exits non-zero, naming what failed, when the data lacks something.
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <memory>

namespace {

struct Case {
    const char* locale;
    const char* text;
    int minBreaks;  // line break opportunities the text must have at least
};

int Count(icu::BreakIterator& it, const char* text) {
    const icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
    it.setText(s);
    int n = 0;
    for (int32_t p = it.next(); p != icu::BreakIterator::DONE; p = it.next()) ++n;
    return n;
}

}  // namespace

int main() {
    const Case cases[] = {
        {"en_US@lb=strict", "The wind turns the wheel.", 5},
        {"ja_JP@lb=strict", "風が車を回します。", 4},
        {"zh_Hans_CN@lb=strict", "风转动了轮子。", 4},
        {"zh_Hant_TW@lb=strict", "風轉動了輪子。", 4},
    };
    int failures = 0;
    for (const auto& c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createLineInstance(icu::Locale(c.locale), status));
        if (U_FAILURE(status) || !it) {
            std::printf("icu-check: no line rules for %s (%s)\n", c.locale, u_errorName(status));
            ++failures;
            continue;
        }
        const int n = Count(*it, c.text);
        if (n < c.minBreaks) {
            std::printf("icu-check: %s: %d line breaks in \"%s\", want at least %d\n", c.locale, n, c.text,
                        c.minBreaks);
            ++failures;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> chars(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // "e" with a combining acute, then a family emoji of four people joined: two characters.
    if (U_FAILURE(status) || !chars ||
        Count(*chars, "e\xCC\x81\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7") !=
            2) {
        std::printf("icu-check: character breaks are wrong (%s)\n", u_errorName(status));
        ++failures;
    }
    if (u_getIntPropertyValue(0x300C, UCHAR_LINE_BREAK) != U_LB_OPEN_PUNCTUATION ||
        !u_hasBinaryProperty(0x200B, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
        u_charType(0x201D) != U_FINAL_PUNCTUATION) {
        std::printf("icu-check: character properties are wrong\n");
        ++failures;
    }
    if (failures == 0) std::printf("icu-check: line and character breaks of en, ja, zh-Hans, zh-Hant\n");
    return failures == 0 ? 0 : 1;
}
