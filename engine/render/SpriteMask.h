#pragma once
// A clipping window that moves, turns and scales with its object. It clips nothing itself: after
// every frame (and when it starts) it works out its rectangle in world units and hands it, as
// "_ClipRect", to every material in its list; whatever those materials draw is cut to it.
//
//   { "type": "SpriteMask", "maskSize": [-300, -400, 600, 800], "maskMaterials": ["Card 01"] }
//
// Plain form: the world corners of (x, y) and (x + width, y + height), turned with the object
// (read by materials in the Corners layout). Texture-mask form (isTextureMask): the world
// lower-left corner and world size, rotation ignored (the CornerAndSize layout).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

/// A rectangle in an object's local units: lower-left corner and size.
struct MaskRect {
    float x = 0, y = 0, width = 1, height = 1;
};

/// Rectangles in scene files: [x, y, width, height].
template <>
struct FieldCodec<MaskRect> {
    static void Read(const JsonValue& j, MaskRect& v, const ReadScope& s);
};

class SpriteMask : public Component {
public:
    MaskRect maskSize;
    std::vector<std::shared_ptr<Material>> maskMaterials;
    bool isTextureMask = false;
    static void Reflect(Reflector<SpriteMask>& r);

    void Start() override { Clip(); }
    void LateUpdate() override { Clip(); }

    /// Computes the rectangle and passes it to every material of the list that exists.
    void Clip();
    /// The last value handed to the materials.
    Vec4 Rect() const { return m_rect; }

private:
    Vec4 m_rect{};
};

void RegisterSpriteMaskTypes();

}  // namespace engine
