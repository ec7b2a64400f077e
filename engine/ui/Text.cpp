/*
 * Draws a string as one picture fetched from the TextCache. Draw derives the pixel scale from the
 * item's map, has Style turn canvas units into pixels, and converts the returned image's size back
 * into the rectangle's own units for fitting, aligning and painting.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/render/TextCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/CanvasPainter.h"

namespace engine {

void Text::Reflect(Reflector<Text>& r) {
    ReflectGraphic(r);
    r.Field("text", &Text::text)
        .Field("language", &Text::language)
        .Field("face", &Text::face)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("wrap", &Text::wrap)
        .Field("fitHeight", &Text::fitHeight)
        .Method("SetText", &Text::SetText);
}

TextStyle Text::Style(float pixelsPerUnit, float width) const {
    TextStyle style;
    style.language = language;
    style.face = face;
    // Kept at 1 pixel or more however small the scale; fontSize 40 at 0.5 pixels per unit gives
    // 20.
    style.pixelSize =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * pixelsPerUnit)));
    style.color = DrawColor();
    style.alignment = alignment;
    style.lineSpacing = lineSpacing;
    // Rounded down so that lines stay within the rectangle, and at least 1 because 0 stands for
    // wrap being off.
    style.wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(width * pixelsPerUnit))) : 0;
    return style;
}

void Text::Draw(CanvasPainter& painter, const CanvasItem& item) {
    TextCache* cache = painter.Texts();
    if (!cache || text.empty()) return;
    // Pixels per own unit, from the area the map scales by (exact for uniform scales).
    const float scale = std::sqrt(std::fabs(item.toScreen.Determinant()));
    // The sizes below are divided by scale.
    if (scale <= 0) return;
    const TextStyle style = Style(scale, item.rect.width);
    const TextImage image = cache->Get(text, style);
    const Vec2 size{static_cast<float>(image.width) / scale, static_cast<float>(image.height) / scale};

    // Runs before the texture and alpha checks, so fully transparent text still sets its height,
    // while empty text has already returned and leaves it alone. The half-unit tolerance avoids
    // rewriting sizeDelta for rounding differences.
    if (fitHeight) {
        if (auto* layout = GetComponent<RectTransform>();
            layout && std::fabs(size.y - item.rect.height) > 0.5f) {
            layout->SetSize({item.rect.width, size.y});
        }
    }
    if (!image.texture || style.color.a <= 0) return;
    const UiRect& r = item.rect;
    float left = r.x + (r.width - size.x) * AnchorFractionX(alignment);
    // y grows upwards, so this is the block's upper edge: with 60 units to spare and a fraction of
    // 0.5 it lies 30 below the rectangle's top.
    float top = r.y + r.height - (r.height - size.y) * AnchorFractionY(alignment);
    const Affine2& m = item.toScreen;
    if (m.b == 0 && m.c == 0) {
        // Unturned text lands on whole pixels, so its picture is drawn without blurring.
        const Vec2 at = m.Apply({left, top});
        // The pixel correction is divided back into own units: 10.3 at m.a = 2 moves left by
        // -0.15. Neither divisor is zero, as the determinant passed the scale check.
        left += (std::round(at.x) - at.x) / m.a;
        top += (std::round(at.y) - at.y) / m.d;
    }
    painter.DrawRect(item, {left, top - size.y, size.x, size.y}, image.texture, style.color,
                     ScreenClipRect(painter.GetCamera(), painter.TargetSize()));
}

}  // namespace engine
