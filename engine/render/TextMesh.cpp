/*
 * Turns a text mesh into one textured quad in the world. Draw gets the picture cache from the
 * world's TextSystem, and BuildQuad chooses a raster size, fetches the picture at that size and
 * scales its pixels back to local units. The text's extent in the world therefore follows
 * LocalEmSize, while the raster size decides mainly how sharp it looks.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/TextSystem.h"

namespace engine {

void TextMesh::Reflect(Reflector<TextMesh>& r) {
    r.Field("text", &TextMesh::text)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("anchor", &TextMesh::anchor)
        .Field("alignment", &TextMesh::alignment)
        .Field("color", &TextMesh::color)
        .Animated()
        .Field("language", &TextMesh::language)
        .Field("face", &TextMesh::face)
        .Field("sortingLayer", &TextMesh::sortingLayer)
        .Field("sortingOrder", &TextMesh::sortingOrder);
}

// A fontSize of 50 with a characterSize of 0.5 gives 50 * 0.5 / 100 = 0.25 units.
float TextMesh::LocalEmSize() const {
    const int size = fontSize > 0 ? fontSize : kDefaultFontSize;
    return static_cast<float>(size) * characterSize / kPixelsPerUnit;
}

// An em of 0.25 units at a y scale of 2 and 108 pixels per unit gives 54 pixels. The negated test
// also catches NaN, and a result that is not finite returns 1 because lround has no usable value
// for it.
int TextMesh::RasterPixelSize(float pixelsPerUnit) const {
    if (!(pixelsPerUnit > 0)) pixelsPerUnit = kPixelsPerUnit;
    const float scale = std::fabs(GetTransform().LossyScale().y);
    const float pixels = std::fabs(LocalEmSize()) * scale * pixelsPerUnit;
    if (!std::isfinite(pixels)) return 1;
    return static_cast<int>(
        std::clamp(std::lround(pixels), 1L, static_cast<long>(FontLibrary::kMaxPixelSize)));
}

// wrapWidth stays 0, so world text breaks only at its own line feeds.
TextStyle TextMesh::Style(int pixelSize) const {
    TextStyle style;
    style.language = language;
    style.face = face;
    style.pixelSize = pixelSize;
    style.color = color;
    style.alignment = static_cast<TextAnchor>(static_cast<int>(alignment));  // upper row, same column
    style.lineSpacing = lineSpacing;
    return style;
}

TextQuad TextMesh::BuildQuad(TextCache& cache, float pixelsPerUnit) const {
    TextQuad quad;
    const Transform& t = GetTransform();
    quad.color = color;
    quad.depth = t.Position().z;
    // Colour and depth are already set, so the quad for an empty text still carries them.
    if (text.empty()) return quad;
    const int pixelSize = RasterPixelSize(pixelsPerUnit);
    quad.image = cache.Get(text, Style(pixelSize));

    // Local units per picture pixel; the object's scale (and a flip) comes in with TransformPoint.
    const float unit = LocalEmSize() / static_cast<float>(pixelSize);
    // With an em of 0.25 units rasterised at 54 pixels, a picture 216 pixels wide covers 216 *
    // 0.25 / 54 = 1 unit.
    const float w = static_cast<float>(quad.image.width) * unit;
    const float h = static_cast<float>(quad.image.height) * unit;
    // Local y points up: a 1 x 0.5 block anchored MiddleCenter has left -0.5, top 0.25 and bottom
    // -0.25.
    const float left = -w * AnchorFractionX(anchor);
    const float top = h * AnchorFractionY(anchor);
    const Vec2 local[4] = {{left, top}, {left + w, top}, {left + w, top - h}, {left, top - h}};
    for (int i = 0; i < 4; ++i) quad.corners[i] = t.TransformPoint(Vec3{local[i].x, local[i].y, 0}).XY();
    return quad;
}

float TextMesh::SortingDepth() const {
    return GetTransform().Position().z;
}

void TextMesh::Draw(DrawContext& context) {
    World* world = GetWorld();
    TextSystem* texts = world ? world->GetSystem<TextSystem>() : nullptr;
    if (!texts) {
        Log::ErrorOnce("text mesh \"{}\": the world has no TextSystem, so text meshes are not drawn",
                       GetObject().Path());
        return;
    }
    const TextQuad text = BuildQuad(texts->Cache(context.Renderer()), context.PixelsPerUnit());
    if (!text.image.texture) return;
    Quad quad;
    quad.corners = text.corners;
    quad.uvs = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    quad.color = text.color;
    context.DrawQuad(text.image.texture, quad);
}

void RegisterTextTypes() {
    TypeRegistry::Instance().Register<TextMesh>("TextMesh");
}

}  // namespace engine
