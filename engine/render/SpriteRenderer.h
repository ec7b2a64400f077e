#pragma once
// Draws a sprite on its object: at the object's world position, turned and scaled with it, around
// the sprite's pivot, tinted by its colour (and its material's), mirrored by flipX / flipY.
//
//   { "type": "SpriteRenderer", "sprite": "天狗", "color": [1, 1, 1, 0.5], "sortingOrder": 5,
//     "material": "StageMask" }
#include <array>
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/render/Drawable.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer final : public Component, public Drawable {
public:
    Sprite sprite;                 ///< by name in scene files; empty draws nothing
    Color color = Color::White();  ///< tint and alpha
    int sortingLayer = 0;          ///< higher layers draw over lower ones
    int sortingOrder = 0;          ///< within a layer, higher orders draw on top
    bool flipX = false;            ///< mirrored about the pivot's vertical line
    bool flipY = false;
    std::shared_ptr<Material> material;  ///< shared with every renderer naming it; may be empty
    static void Reflect(Reflector<SpriteRenderer>& r);

    /// Shows the sprite named `name` (resolved through the world's SpriteLibrary when there is one,
    /// otherwise when drawn); an unknown name logs an error and draws the placeholder.
    void SetSprite(std::string_view name);
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    /// This renderer's own copy of its material, made on first use, so that changing it changes
    /// only this renderer (a frame animation swapping the main texture).
    Material& OwnMaterial();

    /// Where the picture's bottom-left, bottom-right, top-right and top-left corners are drawn, in
    /// world units (flips included), for drawing and for picking.
    std::array<Vec2, 4> WorldCorners() const;

    int SortingLayer() const override { return sortingLayer; }
    int SortingOrder() const override { return sortingOrder; }
    float SortingDepth() const override;
    void Draw(DrawContext& context) override;

private:
    bool ownsMaterial_ = false;
};

}  // namespace engine
