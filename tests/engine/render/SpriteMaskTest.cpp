/*
 * Checks the rectangle that SpriteMask works out from its object's transform, and what that
 * rectangle does to a drawn frame. Clip writes the result to the mask's materials as kClipRect,
 * and a sprite that uses such a material is cut to it. The table test reads the vector back from
 * the materials, while the draw test looks at pixels. The transform is set before Clip is called,
 * since the rectangle belongs to the moment of the call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteMask.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using namespace engine::render_testing;

namespace {

TEST(SpriteMaskRect, FollowsTheObjectsPositionScaleAndTurnInBothForms) {
    struct Case {
        const char* what;
        float parentScale, rotation;
        bool texture;
        Vec4 expected;
    };
    // The object stands at (2, 3) and the mask runs from (-1, -1) with size (2, 2), so the plain
    // corners are (1, 2) and (3, 4). A parent scale of 2 doubles the offsets: x becomes 2 - 2 = 0
    // and 2 + 2 = 4. A quarter turn takes the offset (-1, -1) to (1, -1), so the first corner is
    // (3, 2); the corners are not sorted afterwards, and x runs from 3 down to 1.
    const std::vector<Case> cases = {
        {"plain clip: world corners", 1, 0, false, {1, 2, 3, 4}},
        {"texture mask: corner and size", 1, 0, true, {1, 2, 2, 2}},
        {"parent scaled by 2, plain", 2, 0, false, {0, 1, 4, 5}},
        {"parent scaled by 2, texture", 2, 0, true, {0, 1, 4, 4}},
        {"turned 90 degrees: corners turn with it", 1, 90, false, {3, 2, 1, 4}},
        {"turned 90 degrees: texture mask ignores the turn", 1, 90, true, {1, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Scene& scene = world.CreateScene("Mask");
        Object& parent = scene.CreateObject("Parent");
        parent.transform.SetLocalScale({c.parentScale, c.parentScale, 1});
        Object& o = scene.CreateObject("Window");
        o.transform.SetParent(&parent.transform);
        o.transform.SetLocalScale({1, 1, 1});  // its world scale is the parent's
        o.transform.SetPosition({2, 3, 0});
        o.transform.SetLocalRotation(c.rotation);
        auto& mask = o.AddComponent<SpriteMask>();
        mask.maskSize = {-1, -1, 2, 2};
        mask.isTextureMask = c.texture;
        auto first = std::make_shared<Material>("First");
        auto second = std::make_shared<Material>("Second");
        mask.maskMaterials = {first, nullptr, second};  // an empty entry is skipped
        mask.Clip();
        for (const auto& m : {first, second}) {
            const std::optional<Vec4> v = m->GetVector(Material::kClipRect);
            ASSERT_TRUE(v);
            EXPECT_NEAR(v->x, c.expected.x, 1e-4f);
            EXPECT_NEAR(v->y, c.expected.y, 1e-4f);
            EXPECT_NEAR(v->z, c.expected.z, 1e-4f);
            EXPECT_NEAR(v->w, c.expected.w, 1e-4f);
        }
    }
}

TEST(SpriteMaskRect, WithoutMaterialsNothingIsComputed) {
    World world;
    Object& o = world.CreateScene("Mask").CreateObject("Window");
    o.transform.SetPosition({2, 3, 0});
    auto& mask = o.AddComponent<SpriteMask>();
    mask.Clip();
    // With no material to write to, Clip leaves the rectangle at zero.
    EXPECT_EQ(mask.Rect(), (Vec4{0, 0, 0, 0}));
}

class SpriteMaskDrawTest : public RenderFixture {};

TEST_F(SpriteMaskDrawTest, PixelsOutsideTheMovingWindowAreNotDrawn) {
    AddArt("red", SolidSvg("#ff0000"));
    auto material = std::make_shared<Material>("Window");
    SpriteRenderer& sprite = AddSprite("red");  // one unit square at the centre
    // Sprite and mask must share this material, as it carries the rectangle to the drawing.
    sprite.material = material;
    Object& window = world.ActiveScene()->CreateObject("Window");
    window.transform.SetPosition({0.1f, 0, 0});
    auto& mask = window.AddComponent<SpriteMask>();
    mask.maskSize = {-0.2f, -0.2f, 0.4f, 0.4f};
    mask.maskMaterials = {material};

    mask.Clip();  // the window spans x -0.1 .. 0.3
    SurfacePtr frame = RenderFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {0.0f, 0.0f}), kRed));
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {0.25f, 0.1f}), kRed));
    // Both points lie on the sprite, which reaches 0.5 from the centre, so the background shows
    // here because of the clip. The window spans y -0.2 .. 0.2, which leaves 0.35 out.
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.3f, 0.0f}), kBackground)) << "sprite, but left of the window";
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {0.1f, 0.35f}), kBackground)) << "sprite, but above the window";

    window.transform.SetPosition({-0.25f, 0, 0});
    mask.Clip();  // now -0.45 .. -0.05
    frame = RenderFrame();
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.3f, 0.0f}), kRed));
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {0.25f, 0.1f}), kBackground)) << "the window moved away";
}

}  // namespace
