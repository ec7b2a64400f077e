#pragma once
// Breaking a text into lines: at each line feed, and to fit a width where the language's
// line-breaking rules allow (ICU, UAX #14, strict for Chinese and Japanese). No line ever starts
// with closing punctuation (、。，．・：；？！）」』】〕〉》 and the like), small kana or a
// prolonged sound mark, nor ends with an opening bracket or quote (「『（【〈《“‘), also where a
// word longer than the line has to be cut.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/TextLanguage.h"

namespace engine {

/// Width in pixels of a piece of text set on one line.
using TextMeasure = std::function<int(std::string_view)>;

/// The lines of `text`: one per "\n" ("\r\n" and "\r" count as one line feed too), each broken
/// further to fit `maxWidth` pixels as `measure` counts them (0 or less: no width limit). Spaces at
/// the end of a broken line are dropped. A word wider than the line is cut between characters; a
/// run that cannot be cut without starting a line with closing punctuation (or ending one with
/// an opening mark) is left wider than the line. An empty text has no lines. `text` must be valid UTF-8 (see
/// SanitizeUtf8).
std::vector<std::string> BreakTextLines(std::string_view text, Language language, int maxWidth,
                                        const TextMeasure& measure);

/// True for characters no line may start with: closing brackets and quotes, 、。，．, ・：；,
/// ？！, iteration marks, small kana and the prolonged sound mark.
bool IsLineStartForbidden(char32_t c);

/// True for characters no line may end with: opening brackets and quotes, 「『（〈《【([“‘«.
bool IsLineEndForbidden(char32_t c);

/// `text` with every ill-formed UTF-8 sequence replaced by U+FFFD and NUL characters dropped.
std::string SanitizeUtf8(std::string_view text);

}  // namespace engine
