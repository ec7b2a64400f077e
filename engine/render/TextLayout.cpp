/*
 * Measures a text before it is drawn: it cleans the UTF-8, records characters the font lacks,
 * breaks lines and adds up the size. Line breaking and the stored widths use the same measuring
 * function, so they agree. Without a font only the missing characters are recorded.
 */
#include "engine/render/TextLayout.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>

#include "engine/render/TextLineBreak.h"

namespace engine {
namespace {

// Characters that draw nothing by themselves: fonts need no glyph for them.
bool NeedsGlyph(UChar32 c) {
    return !u_iscntrl(c) && !u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

void FindMissingGlyphs(TTF_Font* font, std::string_view text, TextLayout& layout) {
    const auto n = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c = 0;
        // Advances `i` past the character, which is why the loop has no increment. Ill-formed
        // bytes give a negative value.
        U8_NEXT(text.data(), i, n, c);
        if (c < 0 || !NeedsGlyph(c)) continue;
        const bool provided = font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c));
        // Whitespace without a glyph is not reported, and each character is listed once, in order
        // of first appearance.
        if (!provided && !u_isspace(c) &&
            layout.missing.find(static_cast<char32_t>(c)) == std::u32string::npos)
            layout.missing.push_back(static_cast<char32_t>(c));
    }
    layout.missingGlyphs = !layout.missing.empty();
}

}  // namespace

int TextLayout::LineX(std::size_t i, TextAlignment alignment) const {
    if (i >= lines.size()) return 0;
    switch (alignment) {
        case TextAlignment::Left:
            return 0;
        case TextAlignment::Center:
            // In a layout 100 wide, a line of 40 starts at 30 when centred and at 60 when
            // right-aligned.
            return (width - lines[i].width) / 2;
        case TextAlignment::Right:
            return width - lines[i].width;
    }
    return 0;
}

TextLayout LayoutText(FontLibrary& fonts, std::string_view text, const TextStyle& style) {
    TextLayout layout;
    const std::string clean = SanitizeUtf8(text);
    TTF_Font* font = fonts.Font(style.language, style.pixelSize, style.face);
    FindMissingGlyphs(font, clean, layout);
    if (!font) return layout;

    auto measure = [font](std::string_view s) {
        if (s.empty()) return 0;
        // SDL_ttf needs a terminating null, which a string_view does not promise.
        const std::string piece(s);
        int w = 0, h = 0;
        return TTF_SizeUTF8(font, piece.c_str(), &w, &h) == 0 ? w : 0;
    };
    layout.lineHeight = TTF_FontHeight(font);
    const float spacing = std::clamp(style.lineSpacing, 0.0f, 10.0f);
    layout.lineAdvance = static_cast<int>(std::lround(static_cast<float>(TTF_FontLineSkip(font)) * spacing));
    for (auto& line : BreakTextLines(clean, style.language, style.wrapWidth, measure)) {
        // Measured before the line is moved from below.
        const int w = measure(line);
        layout.width = std::max(layout.width, w);
        layout.lines.push_back(TextLine{std::move(line), w});
    }
    // The last line adds its full height, not its advance, so line spacing leaves no gap beneath
    // the text.
    if (!layout.lines.empty()) layout.height = layout.LineY(layout.lines.size() - 1) + layout.lineHeight;
    return layout;
}

}  // namespace engine
