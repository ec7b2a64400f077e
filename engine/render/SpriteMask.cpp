/*
 * Turns a rectangle in local units into the vector its materials receive as their clip setting.
 * Scene data fills the rectangle through the codec, and Clip recomputes the vector from the
 * object's transform, then writes it to the list.
 */
#include "engine/render/SpriteMask.h"

#include <algorithm>

#include "engine/core/JsonRead.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {

void FieldCodec<MaskRect>::Read(const JsonValue& in, MaskRect& v, const ReadScope& s) {
    const Json& j = *in;
    const bool ok = j.is_array() && j.size() == 4 &&
                    std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); });
    if (!ok) s.Fail("expected [x, y, width, height], got " + Excerpt(j));
    float parts[4] = {};
    for (std::size_t i = 0; i < 4; ++i) FieldCodec<float>::Read(j[i], parts[i], s.At(i));
    v = {parts[0], parts[1], parts[2], parts[3]};
}

void SpriteMask::Reflect(Reflector<SpriteMask>& r) {
    r.Field("maskSize", &SpriteMask::maskSize)
        .Field("maskMaterials", &SpriteMask::maskMaterials)
        .Field("isTextureMask", &SpriteMask::isTextureMask)
        .Method("Clip", &SpriteMask::Clip);
}

void SpriteMask::Clip() {
    // With no materials the stored rectangle is left as it was.
    if (maskMaterials.empty()) return;
    const Transform& t = GetObject().transform;
    if (isTextureMask) {
        const Vec3 p = t.Position();
        const Vec3 s = t.LossyScale();
        // [-300, -400, 600, 800] at scale 2 and position (10, 0) gives (-590, -800, 1200, 1600).
        m_rect = {maskSize.x * s.x + p.x, maskSize.y * s.y + p.y, maskSize.width * s.x,
                  maskSize.height * s.y};
    } else {
        const Vec3 a = t.TransformPoint({maskSize.x, maskSize.y, 0});
        const Vec3 b = t.TransformPoint({maskSize.x + maskSize.width, maskSize.y + maskSize.height, 0});
        // At scale 1 and position (10, 0), unrotated, the same rectangle gives corners (-290,
        // -400) and (310, 400).
        m_rect = {a.x, a.y, b.x, b.y};
    }
    for (const std::shared_ptr<Material>& material : maskMaterials) {
        if (material) material->SetVector(Material::kClipRect, m_rect);
    }
}

void RegisterSpriteMaskTypes() {
    TypeRegistry::Instance().Register<SpriteMask>("SpriteMask");
}

}  // namespace engine
