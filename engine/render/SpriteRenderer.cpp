/*
 * Places a sprite's quad in the world and hands it to the draw context with its texture, tint and
 * material. A main texture set on the material takes the place of the renderer's own sprite, both
 * in Draw and in WorldCorners, so the two must make the same choice.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {

void SpriteRenderer::Reflect(Reflector<SpriteRenderer>& r) {
    r.Field("sprite", &SpriteRenderer::sprite)
        .Animated("sprite", [](SpriteRenderer& s, const std::string& name) { s.SetSprite(name); })
        .Field("color", &SpriteRenderer::color)
        .Animated()
        .Animated("color.a", [](SpriteRenderer& s, float a) { s.color.a = a; })
        .Field("sortingLayer", &SpriteRenderer::sortingLayer)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("material", &SpriteRenderer::material);
}

void SpriteRenderer::SetSprite(std::string_view name) {
    if (name.empty()) {
        sprite = Sprite();
    } else if (SpriteLibrary* library = GetWorld() ? GetWorld()->Service<SpriteLibrary>() : nullptr) {
        sprite = library->Get(name);
    } else {
        sprite = Sprite(std::string(name));
    }
}

Material& SpriteRenderer::OwnMaterial() {
    // Once the copy exists, later calls return it; the other users keep the material they shared.
    // With no material, a default one is made.
    if (!ownsMaterial_ || !material) {
        material = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *material;
}

std::array<Vec2, 4> SpriteRenderer::WorldCorners() const {
    const Sprite& shown =
        material && material->GetMainTexture().IsSet() ? material->GetMainTexture() : sprite;
    const Vec2 size = shown.Size();
    const Vec2 pivot = shown.Pivot();
    // Corners are offsets from the pivot: width 4 and pivot 0.25 give -1 to 3, and flipX turns
    // that into 1 to -3.
    float x0 = -pivot.x * size.x, x1 = x0 + size.x;
    float y0 = -pivot.y * size.y, y1 = y0 + size.y;
    // Mirroring about the pivot: the picture's left edge lands where its right edge was.
    if (flipX) std::tie(x0, x1) = std::pair(-x0, -x1);
    if (flipY) std::tie(y0, y1) = std::pair(-y0, -y1);
    const Transform& t = GetTransform();
    const auto at = [&](float x, float y) { return t.TransformPoint({x, y, 0}).XY(); };
    return {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
}

float SpriteRenderer::SortingDepth() const {
    return GetTransform().Position().z;
}

void SpriteRenderer::Draw(DrawContext& context) {
    const bool fromMaterial = material && material->GetMainTexture().IsSet();
    if (!fromMaterial && !sprite.IsSet()) return;
    const Vec3 scale = GetTransform().LossyScale();
    // The absolute value keeps a mirrored object, with negative scale, from counting as small:
    // (-3, 2) gives 3.
    const float largest = std::max(std::fabs(scale.x), std::fabs(scale.y));
    TextureRegion texture;
    if (fromMaterial) {
        // Resolved once by name; stored back so the material's users all see the picture's size.
        Sprite shown = material->GetMainTexture();
        // Remembered before the lookup so that the write-back happens only when the asset was just
        // found, not on every draw.
        const bool wasResolved = shown.Asset() != nullptr;
        texture = context.SpriteTexture(shown, largest);
        if (!wasResolved && shown.Asset()) material->SetMainTexture(shown);
    } else {
        texture = context.SpriteTexture(sprite, largest);
    }
    Quad quad;
    // Computed after the lookup, because size and pivot come from the sprite it may have just
    // resolved.
    quad.corners = WorldCorners();
    quad.color = color;
    context.DrawQuad(texture, quad, material.get());
}

}  // namespace engine
