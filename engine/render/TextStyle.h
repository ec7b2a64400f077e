#pragma once
// How a text is set: language (which font face and which line-breaking rules), size, colour,
// alignment, line spacing and wrap width.
#include <array>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/TextLanguage.h"

namespace engine {

/// A point of a text block: where the block sits relative to a position, or inside a box.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// How the lines of a block line up with each other.
enum class TextAlignment { Left, Center, Right };

/// The lettering: Plain (the clean sans of body texts) or Brush (a brush-written face for titles and
/// headings, per language; the plain face when the language has none installed).
enum class TextFace { Plain, Brush };

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array<std::pair<TextAnchor, const char*>, 9> values{{
        {TextAnchor::UpperLeft, "UpperLeft"},
        {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},
        {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"},
        {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},
        {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"},
    }};
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array<std::pair<TextAlignment, const char*>, 3> values{{
        {TextAlignment::Left, "Left"},
        {TextAlignment::Center, "Center"},
        {TextAlignment::Right, "Right"},
    }};
};

template <>
struct EnumNames<TextFace> {
    static constexpr std::array<std::pair<TextFace, const char*>, 2> values{{
        {TextFace::Plain, "Plain"},
        {TextFace::Brush, "Brush"},
    }};
};

/// The horizontal part of an anchor: Left for UpperLeft, MiddleLeft and LowerLeft, and so on.
constexpr TextAlignment HorizontalAlignment(TextAnchor anchor) {
    return static_cast<TextAlignment>(static_cast<int>(anchor) % 3);
}
/// Where the anchor sits across a block, 0 (left edge) .. 1 (right edge).
constexpr float AnchorFractionX(TextAnchor anchor) {
    return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f;
}
/// Where the anchor sits down a block, 0 (top edge) .. 1 (bottom edge).
constexpr float AnchorFractionY(TextAnchor anchor) {
    return static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f;
}

struct TextStyle {
    Language language = Language::ChineseTraditional;
    int pixelSize = 32;  ///< pixels per em; clamped to 1..FontLibrary::kMaxPixelSize
    /// Tint of the text. The picture itself is white: the drawer multiplies it by this colour, so a
    /// colour change or fade costs no new picture.
    Color color = Color::White();
    /// The horizontal part lines up the lines inside the picture; the whole anchor tells the
    /// drawer where the picture sits in its box (see AlignInBox).
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;  ///< multiplier of the font's line height; 1 = the font's own
    int wrapWidth = 0;      ///< lines are broken to fit this many pixels; 0 = only at "\n"
    TextFace face = TextFace::Plain;
    bool operator==(const TextStyle&) const = default;
};

/// A rectangle in pixels, origin top-left, y down (as SDL draws).
struct TextRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const TextRect&) const = default;
};

/// Where a picture of `width` x `height` pixels goes inside `box` for the anchor.
constexpr TextRect AlignInBox(const TextRect& box, float width, float height, TextAnchor anchor) {
    return {box.x + (box.width - width) * AnchorFractionX(anchor),
            box.y + (box.height - height) * AnchorFractionY(anchor), width, height};
}

}  // namespace engine
