#pragma once
// Text inside its object's rectangle, set through the render module's TextCache: the language
// picks the font face and the line-breaking rules, lines wrap to the rectangle's width (with wrap)
// and "\n" starts a new line. alignment places the block in the rectangle and lines up its lines.
// fontSize is in canvas units per em; the picture is rasterised at the size it covers on screen.
//
// With fitHeight the rectangle's height follows the text's (a story page as a scroll view's
// content): it is set when the text is drawn and takes effect from the next frame.
#include <string>

#include "engine/render/TextStyle.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text final : public Graphic {
public:
    std::string text;
    Language language = Language::ChineseTraditional;
    TextFace face = TextFace::Plain;  ///< Brush for titles and headings
    int fontSize = 40;                ///< canvas units per em
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;   ///< multiplies the font's line height
    bool wrap = true;        ///< break lines to the rectangle's width
    bool fitHeight = false;  ///< make the rectangle as high as the text
    static void Reflect(Reflector<Text>& r);

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    /// The style the text is set in when one canvas unit covers `pixelsPerUnit` screen pixels and
    /// the rectangle is `width` canvas units wide.
    TextStyle Style(float pixelsPerUnit, float width) const;

    void Draw(CanvasPainter& painter, const CanvasItem& item) override;
};

}  // namespace engine
