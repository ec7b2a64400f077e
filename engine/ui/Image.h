#pragma once
// A picture filling its object's rectangle: a sprite by name (stretched to the rectangle, or fitted
// inside it keeping its shape with preserveAspect), or a plain colour when no sprite is set. A
// material's main texture, when it has one, is drawn instead of the sprite.
#include <string>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image final : public Graphic {
public:
    Sprite sprite;  ///< empty: a plain rectangle in the image's colour
    bool preserveAspect = false;
    static void Reflect(Reflector<Image>& r);

    /// Shows the sprite named `name` (resolved when next drawn); "" shows a plain rectangle.
    void SetSprite(std::string name) { sprite = Sprite(std::move(name)); }
    void SetSprite(Sprite s) { sprite = std::move(s); }

    void Draw(CanvasPainter& painter, const CanvasItem& item) override;
};

}  // namespace engine
