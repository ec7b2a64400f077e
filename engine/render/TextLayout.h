#pragma once
// A text set in a style: its lines, their widths and the block's size in pixels, with no renderer
// involved. TextCache draws from it; tests and UI layout can measure with it alone.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/FontLibrary.h"
#include "engine/render/TextStyle.h"

namespace engine {

struct TextLine {
    std::string text;
    int width = 0;  ///< pixels
};

struct TextLayout {
    std::vector<TextLine> lines;
    int width = 0;        ///< the widest line, in pixels
    int height = 0;       ///< from the top of the first line to the bottom of the last, in pixels
    int lineHeight = 0;   ///< the font's height of one line
    int lineAdvance = 0;  ///< from the top of one line to the top of the next (line spacing applied)
    /// True when the font has no glyph for some character (it would show as a box), or when there
    /// is no font at all and the text is not blank.
    bool missingGlyphs = false;
    std::u32string missing;  ///< those characters, each once, in order of appearance

    /// Left edge of line `i` inside the block for `alignment`, in pixels.
    int LineX(std::size_t i, TextAlignment alignment) const;
    /// Top edge of line `i` inside the block, in pixels.
    int LineY(std::size_t i) const { return static_cast<int>(i) * lineAdvance; }
};

/// Sets `text` (UTF-8; ill-formed bytes show as U+FFFD) in `style` with the font `fonts` gives
/// for the style's language and size. Without a font the layout has no lines.
TextLayout LayoutText(FontLibrary& fonts, std::string_view text, const TextStyle& style);

}  // namespace engine
