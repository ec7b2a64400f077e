/*
 * Draws a picture or a plain colour into the item's rectangle. A picture whose texture cannot be
 * had draws nothing, while an image with no picture set goes on to DrawRect with an empty region.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/detail/CanvasPainter.h"

namespace engine {

void Image::Reflect(Reflector<Image>& r) {
    ReflectGraphic(r);
    r.Field("sprite", &Image::sprite)
        .Animated("sprite", [](Image& g, const std::string& name) { g.SetSprite(name); })
        .Field("preserveAspect", &Image::preserveAspect)
        .Method("SetSprite", static_cast<void (Image::*)(std::string)>(&Image::SetSprite));
}

void Image::Draw(CanvasPainter& painter, const CanvasItem& item) {
    const Color tint = DrawColor();
    if (tint.a <= 0) return;
    UiRect box = item.rect;
    // The lengths of the two mapped axes give the size in pixels even when the item is rotated.
    const Vec2 pixels{std::hypot(item.toScreen.a, item.toScreen.b) * box.width,
                      std::hypot(item.toScreen.c, item.toScreen.d) * box.height};

    TextureRegion texture;
    Sprite mainTexture;  // a copy: the material's picture is shared and resolved by name each time
    Sprite* shown = nullptr;
    if (material && material->GetMainTexture().IsSet()) {
        mainTexture = material->GetMainTexture();
        shown = &mainTexture;
    } else if (sprite.IsSet()) {
        // Points at the member, so a sprite resolved by the painter stays resolved for later
        // draws.
        shown = &sprite;
    }
    if (shown) {
        texture = painter.SpriteTexture(*shown, pixels);
        if (!texture.texture) return;
        if (preserveAspect) {
            // Asked after SpriteTexture, which may have replaced the sprite with the library's.
            const Vec2 size = shown->Size();
            if (size.x > 0 && size.y > 0 && box.width > 0 && box.height > 0) {
                // A 100x100 sprite in a 400x200 box gets min(4, 2) = 2, so 200x200, moved right by
                // (400 - 200) * 0.5 = 100.
                const float fit = std::min(box.width / size.x, box.height / size.y);
                const Vec2 fitted = size * fit;
                box = {box.x + (box.width - fitted.x) * 0.5f, box.y + (box.height - fitted.y) * 0.5f,
                       fitted.x, fitted.y};
            }
        }
    }
    painter.DrawRect(item, box, texture, tint, ScreenClipRect(painter.GetCamera(), painter.TargetSize()));
}

}  // namespace engine
