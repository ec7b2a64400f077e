/*
 * Tests TextMesh, a text that stands in the world as a component, first by numbers and then by
 * pixels. BuildQuad gets a picture from a TextCache and places its four corners by the object's
 * transform, the anchor and the pixels per world unit. The first fixture needs no screen, as its
 * cache has no renderer and gives sizes only. The second draws whole frames, where a TextSystem
 * must be in the world for texts to show. Fields are also read from JSON through the type
 * registry, so the text types have to be registered first.
 */
#include "engine/render/TextMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/JsonRead.h"
#include "engine/core/Object.h"
#include "engine/render/TextSystem.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

// The object and the cache are new for each test, so counts and transforms start fresh, while the
// fonts are shared by the suite. The fonts must exist before a test object is built, because
// cache_ binds to *fonts_ in its initialiser; SetUpTestSuite sees to that.
class TextMeshTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterTextTypes();
        fonts_ = new FontLibrary();
    }
    static void TearDownTestSuite() {
        delete fonts_;
        fonts_ = nullptr;
    }
    static FontLibrary* fonts_;

    TextMesh& MakeMesh(const char* text) {
        auto& mesh = object_.AddComponent<TextMesh>();
        mesh.text = text;
        mesh.fontSize = 100;  // one world unit per em at 100 px per unit
        mesh.language = Language::Japanese;
        return mesh;
    }

    Object object_{"Label"};
    TextCache cache_{nullptr, *fonts_};  // sizes only
};
FontLibrary* TextMeshTest::fonts_ = nullptr;

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST_F(TextMeshTest, AnchorPutsThatPointOfTheTextAtTheObject) {
    TextMesh& mesh = MakeMesh("天狗の骨");
    object_.transform.SetLocalPosition({1, 2, 3});
    struct Case {
        TextAnchor anchor;
        // Corners are numbered from the upper left clockwise: 0 upper left, 1 upper right, 2 lower
        // right, 3 lower left.
        int corner;  // the corner at the object, or -1 for the middle
    };
    for (const Case c :
         {Case{TextAnchor::UpperLeft, 0}, Case{TextAnchor::UpperRight, 1}, Case{TextAnchor::LowerRight, 2},
          Case{TextAnchor::LowerLeft, 3}, Case{TextAnchor::MiddleCenter, -1}}) {
        mesh.anchor = c.anchor;
        const TextQuad quad = mesh.BuildQuad(cache_, 100);
        ASSERT_GT(quad.image.width, 0);
        // At 100 px per unit a picture pixel is a hundredth of a unit.
        ExpectNear(quad.corners[1] - quad.corners[0], {quad.image.width / 100.0f, 0});
        ExpectNear(quad.corners[0] - quad.corners[3], {0, quad.image.height / 100.0f});
        if (c.corner >= 0)
            ExpectNear(quad.corners[c.corner], {1, 2});
        else
            ExpectNear((quad.corners[0] + quad.corners[2]) * 0.5f, {1, 2});
        // The depth is the object's z, which the anchor does not change.
        EXPECT_FLOAT_EQ(quad.depth, 3);
    }
}

TEST_F(TextMeshTest, RastersAtTheSizeItCoversOnScreen) {
    TextMesh& mesh = MakeMesh("骨");
    mesh.characterSize = 0.5f;
    // The em is 100 / 100 * 0.5 = 0.5 units, which covers 50 px at 100 px per unit and 48 px at
    // 96.
    EXPECT_EQ(mesh.RasterPixelSize(100), 50);
    EXPECT_EQ(mesh.RasterPixelSize(96), 48);
    // The scale of 2 doubles the size to 0.5 * 2 * 96 = 96 px. The minus sign flips the text but
    // must not make the raster size negative.
    object_.transform.SetLocalScale({-2, 2, 1});
    EXPECT_EQ(mesh.RasterPixelSize(96), 96);

    // The world size does not depend on the screen, only the sharpness does.
    const TextQuad low = mesh.BuildQuad(cache_, 50);
    const TextQuad high = mesh.BuildQuad(cache_, 200);
    // The em is now one unit, so the rasters are 50 px and 200 px. The ratio is near 4, and asking
    // for more than 3 leaves room for rounding.
    EXPECT_GT(high.image.width, 3 * low.image.width);
    const float lowWidth = (low.corners[1] - low.corners[0]).Length();
    const float highWidth = (high.corners[1] - high.corners[0]).Length();
    // Glyphs measured in whole pixels do not scale exactly, so the two widths may differ by 5
    // percent.
    EXPECT_NEAR(lowWidth, highWidth, 0.05f * highWidth);
    EXPECT_LT(low.corners[1].x, low.corners[0].x);  // the flip shows
}

TEST_F(TextMeshTest, TurnsWithItsObject) {
    TextMesh& mesh = MakeMesh("天狗");
    object_.transform.SetLocalRotation(90);
    const TextQuad quad = mesh.BuildQuad(cache_, 100);
    const Vec2 across = quad.corners[1] - quad.corners[0];
    EXPECT_NEAR(across.x, 0, 1e-4f);
    // After a quarter turn the upper edge, which ran to the right, points straight up with its
    // length unchanged.
    EXPECT_NEAR(across.y, quad.image.width / 100.0f, 1e-4f);
}

TEST_F(TextMeshTest, EmptyTextDrawsNothing) {
    TextMesh& mesh = MakeMesh("");
    EXPECT_EQ(mesh.BuildQuad(cache_, 100).image.width, 0);
    // An empty text must not even reach the renderer, so the cache has counted nothing.
    EXPECT_EQ(cache_.RenderCount(), 0u);
}

TEST_F(TextMeshTest, SceneFilesSetItsFields) {
    const TypeInfo* type = TypeRegistry::Instance().Find("TextMesh");
    ASSERT_NE(type, nullptr);
    TextMesh& mesh = MakeMesh("");
    const Json fields = Json::parse(R"({"text": "天狗の骨", "fontSize": 60, "characterSize": 0.1,
        "anchor": "MiddleCenter", "alignment": "Center", "color": "#ff000080",
        "language": "Japanese", "sortingOrder": 50})");
    // Goes through the registry by field name, as a scene file would, so a field that is not
    // registered fails here with its name.
    for (const auto& [name, value] : fields.items()) {
        const FieldInfo* field = type->FindField(name);
        ASSERT_NE(field, nullptr) << name;
        field->read(mesh, value, ReadScope("label.json", "/" + name, &object_, nullptr));
    }
    EXPECT_EQ(mesh.text, "天狗の骨");
    EXPECT_EQ(mesh.anchor, TextAnchor::MiddleCenter);
    EXPECT_EQ(mesh.alignment, TextAlignment::Center);
    EXPECT_EQ(mesh.language, Language::Japanese);
    EXPECT_EQ(static_cast<const Sortable&>(mesh).SortingOrder(), 50);
    // 60 / 100 * 0.1 = 0.06 units, which shows that both size fields were read.
    EXPECT_NEAR(mesh.LocalEmSize(), 0.06f, 1e-6f);

    const FieldInfo* anchor = type->FindField("anchor");
    // A name that is no anchor is an error and does not fall back to a default.
    EXPECT_THROW(anchor->read(mesh, Json("Middle"), ReadScope("label.json", "/anchor", &object_, nullptr)),
                 LoadError);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

using render_testing::CapturedLog;
using render_testing::Rgba;

// 180 x 320 pixels, 160 pixels per world unit.
class TextMeshDrawTest : public render_testing::RenderFixture {
protected:
    // Runs for each test of this fixture, after the suite above may have registered the types
    // already, so registering has to bear being repeated.
    TextMeshDrawTest() : RenderFixture(180, 320) { RegisterTextTypes(); }

    // At size 50 the em is half a unit or 80 px, centred on the object. Pure red stands out from
    // the green sprite, which lets RedPixels find the text by colour.
    TextMesh& AddText(const char* text, int sortingOrder) {
        Object& object = world.ActiveScene()->CreateObject("Label");
        auto& mesh = object.AddComponent<TextMesh>();
        mesh.text = text;
        mesh.fontSize = 50;
        mesh.anchor = TextAnchor::MiddleCenter;
        mesh.color = Color{1, 0, 0, 1};
        mesh.language = Language::Japanese;
        mesh.sortingOrder = sortingOrder;
        return mesh;
    }

    // Pixels of the frame that are mostly red, inside and outside the square |x|, |y| < half.
    static std::pair<int, int> RedPixels(const SDL_Surface& frame, float half) {
        int inside = 0, outside = 0;
        for (int y = 0; y < frame.h; ++y) {
            for (int x = 0; x < frame.w; ++x) {
                const Rgba p = render_testing::PixelAt(frame, x, y);
                // Soft glyph edges are blended with what lies behind them; the limits leave out
                // pixels that are more background than text.
                if (p.r < 160 || p.g > 80 || p.b > 80) continue;
                // Turns a pixel into world units with the origin at the frame's centre and y
                // upwards: x = 130 gives (130 - 90) / 160 = 0.25.
                const float wx = (x - frame.w / 2.0f) / 160, wy = (frame.h / 2.0f - y) / 160;
                (std::fabs(wx) < half && std::fabs(wy) < half ? inside : outside)++;
            }
        }
        return {inside, outside};
    }
};

TEST_F(TextMeshDrawTest, DrawsAmongTheSpritesByItsSortingOrder) {
    world.AddSystem<TextSystem>();
    AddArt("green", render_testing::SolidSvg("#00ff00"));
    AddSprite("green").sortingOrder = 10;
    TextMesh& mesh = AddText("骨", 50);

    auto frame = RenderFrame();
    ASSERT_TRUE(frame);
    const auto [inside, outside] = RedPixels(*frame, 0.3f);  // one 0.5-unit character around the centre
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);

    // The green sprite is one unit wide and covers the half-unit character completely, so no red
    // may be left. The new order has to take effect in the next frame without further calls.
    mesh.sortingOrder = 0;  // now under the sprite
    frame = RenderFrame();
    EXPECT_EQ(RedPixels(*frame, 0.3f).first, 0);
}

TEST_F(TextMeshDrawTest, DrawsUprightBelowAndRightOfAnUpperLeftAnchor) {
    world.AddSystem<TextSystem>();
    TextMesh& mesh = AddText("上", 0);  // its long stroke is at the bottom
    mesh.anchor = TextAnchor::UpperLeft;
    const auto frame = RenderFrame();
    ASSERT_TRUE(frame);
    // The start values lie outside the frame, so if no red is found bottom stays at -1 and the
    // check after the loop fails.
    int top = frame->h, bottom = -1, busiestRow = -1, busiest = 0;
    for (int y = 0; y < frame->h; ++y) {
        int red = 0;
        for (int x = 0; x < frame->w; ++x) {
            const Rgba p = render_testing::PixelAt(*frame, x, y);
            if (p.r < 160 || p.g > 80) continue;
            ++red;
            EXPECT_GE(x, frame->w / 2);  // right of the object
        }
        if (red == 0) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        if (red > busiest) {
            busiest = red;
            busiestRow = y;
        }
    }
    ASSERT_GE(bottom, 0);
    EXPECT_GE(top, frame->h / 2);  // below the object
    // The row with the most red is the long stroke of 上. Drawn upside down, it would lie in the
    // upper half of the text.
    EXPECT_GT(busiestRow, (top + bottom) / 2);
}

TEST_F(TextMeshDrawTest, WithoutATextSystemNothingIsDrawnAndTheGameGoesOn) {
    CapturedLog log;
    AddText("骨", 50);
    auto frame = RenderFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(RedPixels(*frame, 1).first, 0);
    RenderFrame();
    // Two frames were drawn, so at most one error shows that the missing system is not reported
    // anew in each frame.
    EXPECT_LE(log.errors.size(), 1u);
}

}  // namespace
}  // namespace engine
