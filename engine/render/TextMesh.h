#pragma once
// Text drawn in the world, among the sprites: a text mesh. Its size follows fontSize and
// characterSize at 100 pixels per world unit (fontSize 100, characterSize 1: one world unit per
// em, before the object's scale), and it is rasterised at the size it covers on the screen, so it
// stays crisp at any resolution. The anchor is the point of the text block that sits at the
// object's position; alignment lines up the lines with each other. The language chooses the font
// face and the line-breaking rules. The render system draws it with the other drawables; the
// pictures come from the world's TextSystem, which must have been added.
//
// Module overview: TextLanguage (the four languages), FontLibrary (faces per language, via
// fontconfig), TextLineBreak (ICU line breaking), TextLayout (lines and sizes in pixels),
// TextCache (pictures of texts, kept while drawn), TextSystem (fonts and cache of a world),
// TextMesh (world text).
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Drawable.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextStyle.h"

namespace engine {

/// What the renderer draws for a text mesh: the picture and the world corners it covers.
struct TextQuad {
    TextImage image;  ///< no texture: nothing to draw
    /// World positions of the picture's upper-left, upper-right, lower-right and lower-left
    /// corners (texture coordinates (0,0), (1,0), (1,1), (0,1)).
    std::array<Vec2, 4> corners{};
    Color color = Color::White();  ///< tint of the white picture
    float depth = 0;               ///< world z, for ordering within a sorting order
};

class TextMesh final : public Component, public Drawable {
public:
    /// Scene pixels per world unit that fontSize is measured at.
    static constexpr float kPixelsPerUnit = 100;
    /// The size a fontSize of 0 (or less) stands for.
    static constexpr int kDefaultFontSize = 100;

    std::string text;
    int fontSize = 0;         ///< points at 100 px per world unit; 0 = kDefaultFontSize
    float characterSize = 1;  ///< multiplies the size
    float lineSpacing = 1;    ///< multiplies the font's line height
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    Color color = Color::White();
    Language language = Language::ChineseTraditional;
    TextFace face = TextFace::Plain;  ///< Brush for titles and headings
    int sortingLayer = 0;
    int sortingOrder = 0;
    static void Reflect(Reflector<TextMesh>& r);

    int SortingLayer() const override { return sortingLayer; }
    int SortingOrder() const override { return sortingOrder; }
    float SortingDepth() const override;
    /// Draws the text with the picture from the world's TextSystem (nothing, logged once, without one).
    void Draw(DrawContext& context) override;

    /// Height of one em in the object's local units.
    float LocalEmSize() const;
    /// The pixel size the text is rasterised at when the screen shows `pixelsPerUnit` pixels per
    /// world unit (the camera's PixelsPerUnit), the object's scale included; 1..kMaxPixelSize.
    int RasterPixelSize(float pixelsPerUnit) const;
    /// The style the text is set in at `pixelSize`.
    TextStyle Style(int pixelSize) const;
    /// The picture of the text (from `cache`) and the world quad it covers, for a screen showing
    /// `pixelsPerUnit` pixels per world unit. An empty text gives a quad without a texture.
    TextQuad BuildQuad(TextCache& cache, float pixelsPerUnit) const;
};

/// Registers TextMesh with the type registry (for scene files).
void RegisterTextTypes();

}  // namespace engine
