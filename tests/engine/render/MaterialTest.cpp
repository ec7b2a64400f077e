/*
 * Checks materials by the pixels they produce and by the values loaded for them. The drawing tests
 * set a clip rectangle or a colour on a material, render a frame through the fixture and probe it
 * at world positions; a material is shared by pointer, so a change made through the library must
 * show on each sprite holding it. The last test draws nothing: it loads definitions from a JSON
 * file, then compares the resulting materials and the captured errors.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Material.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using namespace engine::render_testing;

namespace {

class MaterialTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Left half red, right half blue, 1 x 1 unit around its centre.
        AddArt("halves",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
               "<rect width=\"50\" height=\"100\" fill=\"#ff0000\"/>"
               "<rect x=\"50\" width=\"50\" height=\"100\" fill=\"#0000ff\"/></svg>");
    }
};

TEST_F(MaterialTest, ClipRectKeepsWhatIsInsideInBothLayouts) {
    struct Probe {
        Vec2 at;
        Rgba expected;
    };
    struct Case {
        const char* what;
        ClipLayout layout;
        // Read according to the layout. As corners it holds two opposite points, as corner and
        // size a point and an extent: {0, -0.25, 0.5, 0.5} then ends at (0.5, 0.25), the same band
        // as the first case.
        Vec4 clip;
        float rotation;
        std::vector<Probe> probes;
    };
    // The right half, cut to a band around y = 0. Probing near the cut edge (x = 0.1) shows that the
    // picture is cut, not squeezed into the smaller quad.
    const std::vector<Probe> rightBand = {{{0.1f, 0}, kBlue},
                                          {{0.4f, 0.2f}, kBlue},
                                          {{-0.25f, 0}, kBackground},
                                          {{0.25f, 0.4f}, kBackground},
                                          {{0.25f, -0.4f}, kBackground}};
    // The left-half case tells the layouts apart: {-1, -1, 1, 2} as corner and size ends at x = 0,
    // so x = 0.1 is cut, while as corners it would reach x = 1 and show blue there. In the turned
    // case the quarter turn brings the blue half on top, and the clip keeps y from 0 to 0.5
    // without turning with the sprite.
    const std::vector<Case> cases = {
        {"corners", ClipLayout::Corners, {0, -0.25f, 0.5f, 0.25f}, 0, rightBand},
        {"corners given upper-right first (a turned mask)",
         ClipLayout::Corners,
         {0.5f, 0.25f, 0, -0.25f},
         0,
         rightBand},
        {"corner and size", ClipLayout::CornerAndSize, {0, -0.25f, 0.5f, 0.5f}, 0, rightBand},
        {"corner and size, left half",
         ClipLayout::CornerAndSize,
         {-1, -1, 1, 2},
         0,
         {{{-0.1f, 0}, kRed}, {{-0.4f, 0.4f}, kRed}, {{0.1f, 0}, kBackground}}},
        {"turned sprite, top half kept",
         ClipLayout::Corners,
         {-0.5f, 0, 0.5f, 0.5f},
         90,
         {{{0, 0.1f}, kBlue}, {{0.3f, 0.4f}, kBlue}, {{0, -0.1f}, kBackground}}},
        {"no overlap draws nothing",
         ClipLayout::Corners,
         {2, 2, 3, 3},
         0,
         {{{-0.25f, 0}, kBackground}, {{0.25f, 0}, kBackground}}},
    };
    auto material = std::make_shared<Material>("Masked");
    auto& sprite = AddSprite("halves");
    sprite.material = material;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One material and one sprite serve all cases, so layout, clip and rotation are each set
        // every time; a value left out would carry over from the case before.
        material->SetClipLayout(c.layout);
        material->SetVector(Material::kClipRect, c.clip);
        sprite.GetTransform().SetLocalRotation(c.rotation);
        const SurfacePtr frame = RenderFrame();
        for (const Probe& p : c.probes) {
            const Rgba pixel = PixelAtWorld(*frame, p.at);
            EXPECT_TRUE(Near(pixel, p.expected))
                << "at (" << p.at.x << ", " << p.at.y << "): " << ToString(pixel);
        }
    }
    material->ClearVector(Material::kClipRect);
    sprite.GetTransform().SetLocalRotation(0);
    // The last clip lay wholly off the sprite, so red here shows that clearing the vector removed
    // the cut.
    EXPECT_TRUE(Near(PixelAtWorld(*RenderFrame(), {-0.25f, 0}), kRed)) << "without _ClipRect nothing is cut";
}

TEST_F(MaterialTest, ColourOfASharedMaterialTintsEveryRendererUsingIt) {
    MaterialLibrary library;
    // Each probe below lies 0.2 right of its sprite's centre, -0.3 + 0.2 = -0.1 and 0.3 + 0.2 =
    // 0.5, hence in the blue half.
    auto& left = AddSprite("halves", {-0.3f, 0.5f, 0});
    auto& right = AddSprite("halves", {0.3f, -0.5f, 0});
    left.material = library.Get("Panel");
    right.material = library.Get("Panel");
    // The rest of the test depends on both lookups giving the same object, so it stops here if
    // they differ.
    ASSERT_EQ(left.material, right.material);
    library.Get("Panel")->SetColor({1, 1, 1, 0});
    SurfacePtr frame = RenderFrame();
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.1f, 0.5f}), kBackground));
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {0.5f, -0.5f}), kBackground));
    library.Get("Panel")->SetColor({1, 1, 1, 1});
    frame = RenderFrame();
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.1f, 0.5f}), kBlue));
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {0.5f, -0.5f}), kBlue));
    // A renderer's own copy no longer follows the shared one.
    right.OwnMaterial().SetColor({1, 1, 1, 0});
    frame = RenderFrame();
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.1f, 0.5f}), kBlue));
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {0.5f, -0.5f}), kBackground));
}

TEST(MaterialLibrary, DefinitionsSetColourLayoutAndParametersAndBrokenEntriesAreReported) {
    TempFolder folder;
    const fs::path file = folder.Path() / "materials.json";
    WriteFile(file, R"({
        // comments are allowed
        "StageMask": { "color": [1, 1, 1, 0.5], "clipLayout": "cornerAndSize" },
        "Broken":    { "clipLayout": "diagonal" },
        "Typo":      { "colour": [1, 0, 0] },
        "Window":    { "vectors": { "_ClipRect": [-2, -1, 2, 1] } },
        "Unsized":   { "vectors": { "_ClipRect": [1, 2] } }
    })");
    MaterialLibrary library;
    CapturedLog log;
    // Bad entries do not make the load fail: it returns true and reports them through the log,
    // which is why the capture starts before this call.
    ASSERT_TRUE(library.LoadDefinitions(file));
    const auto mask = library.Find("StageMask");
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->GetClipLayout(), ClipLayout::CornerAndSize);
    EXPECT_EQ(mask->GetColor(), (Color{1, 1, 1, 0.5f}));
    const auto window = library.Find("Window");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetVector(Material::kClipRect), (Vec4{-2, -1, 2, 1}));
    ASSERT_EQ(log.errors.size(), 3u);
    EXPECT_NE(log.errors[0].find("materials.json: /Broken/clipLayout"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[1].find("/Typo/colour"), std::string::npos) << log.errors[1];
    EXPECT_NE(log.errors[2].find("/Unsized/vectors/_ClipRect"), std::string::npos) << log.errors[2];
    EXPECT_FALSE(library.Find("Broken"));
    EXPECT_FALSE(library.Find("Unsized"));
    // Kept after the error checks, so that anything logged for the missing file cannot disturb the
    // count of three.
    EXPECT_FALSE(library.LoadDefinitions(folder.Path() / "missing.json"));
}

}  // namespace
