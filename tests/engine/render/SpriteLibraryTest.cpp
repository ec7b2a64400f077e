#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/render/SpriteLibrary.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using namespace engine::render_testing;

namespace {

class SpriteLibraryTest : public RenderFixture {};

TEST_F(SpriteLibraryTest, RasterCacheIsUsedOnTheSecondLoadAndFollowsTheContent) {
    AddArt("green", SolidSvg("#00ff00"));
    AddSprite("green");
    EXPECT_TRUE(Near(PixelAtWorld(*RenderFrame(), {0, 0}), kGreen));
    EXPECT_EQ(Library().GetStats().rasterised, 1);
    RenderFrame();
    EXPECT_EQ(Library().GetStats().rasterised, 1) << "one raster per sprite and size";

    // A later run: a new library and renderer over the same cache folder.
    {
        SpriteLibrary again(ArtDir(), CacheDir());
        RenderSystem system(screen_.Renderer(), &again);
        world.ActiveScene()->Roots().back()->GetComponent<SpriteRenderer>()->sprite = again.Get("green");
        system.Render(world);
        EXPECT_TRUE(Near(PixelAtWorld(*system.ReadPixels(), {0, 0}), kGreen));
        EXPECT_EQ(again.GetStats().rasterised, 0);
        EXPECT_EQ(again.GetStats().fromCache, 1);
    }

    // Changed art is rasterised afresh.
    AddArt("green", SolidSvg("#0000ff"));
    SpriteLibrary changed(ArtDir(), CacheDir());
    RenderSystem system(screen_.Renderer(), &changed);
    world.ActiveScene()->Roots().back()->GetComponent<SpriteRenderer>()->sprite = changed.Get("green");
    system.Render(world);
    EXPECT_TRUE(Near(PixelAtWorld(*system.ReadPixels(), {0, 0}), kBlue));
    EXPECT_EQ(changed.GetStats().rasterised, 1);
}

TEST_F(SpriteLibraryTest, UnwritableCacheStillDrawsAndSaysSoOnce) {
    AddArt("green", SolidSvg("#00ff00"));
    WriteFile(CacheDir(), "a file where the cache folder should be");
    CapturedLog log;
    AddSprite("green");
    EXPECT_TRUE(Near(PixelAtWorld(*RenderFrame(), {0, 0}), kGreen));
    AddSprite("green").GetTransform().SetLocalScale({2, 2, 1});  // a second size
    RenderFrame();
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(SpriteLibraryTest, SidecarSetsSizeAndPivotAndReportsBrokenEntries) {
    AddArt("red", SolidSvg("#ff0000"));
    AddArt("wide",
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"50\">"
           "<rect width=\"100\" height=\"50\" fill=\"#00ff00\"/></svg>");  // left half green
    WriteFile(ArtDir() / "sprites.json", R"({
        "red":  { "ppu": 50, "pivot": [0, 0] },
        "wide": { "ppu": -1 }
    })");
    CapturedLog log;
    const Sprite red = Library().Get("red");
    const Sprite wide = Library().Get("wide");
    EXPECT_EQ(red.Size(), (Vec2{2, 2}));
    EXPECT_EQ(red.Pivot(), (Vec2{0, 0}));
    EXPECT_EQ(wide.Size(), (Vec2{2, 0.5f})) << "size from width and height when there is no viewBox";
    EXPECT_EQ(wide.Pivot(), (Vec2{0.5f, 0.5f}));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("sprites.json: /wide: ppu"), std::string::npos) << log.errors[0];

    // Pivot at the bottom-left corner: the 2 x 2 sprite covers the upper-right quarter of the view.
    // The wide one (2 x 0.5 around y = -0.5) shows its drawing scaled to its size: green on the left.
    AddSprite("red");
    AddSprite("wide", {0, -0.5f, 0});
    const SurfacePtr frame = RenderFrame();
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {0.25f, 0.25f}), kRed));
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.25f, 0.1f}), kBackground));
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.4f, -0.5f}), kGreen));
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {0.4f, -0.5f}), kBackground));
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.4f, -0.9f}), kBackground));
}

TEST_F(SpriteLibraryTest, BrokenOrDuplicateFilesAreReportedByName) {
    AddArt("red", SolidSvg("#ff0000"));
    WriteFile(ArtDir() / "other" / "red.svg", SolidSvg("#0000ff"));
    AddArt("unsized", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"1\" height=\"1\"/></svg>");
    AddArt("cut", "<svg viewBox=\"0 0 10 10\"><rect width=\"1\"");
    CapturedLog log;
    SpriteLibrary library(ArtDir(), CacheDir());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("other/red.svg"), std::string::npos) << log.errors[0];
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"cut", "red", "unsized"}));
    for (const char* name : {"unsized", "cut"}) {
        SCOPED_TRACE(name);
        log.errors.clear();
        EXPECT_EQ(library.Get(name).Asset(), nullptr);
        EXPECT_EQ(library.Get(name).Asset(), nullptr);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(std::string(name) + ".svg"), std::string::npos) << log.errors[0];
    }
}

TEST_F(SpriteLibraryTest, SceneFilesNameSpritesAndUnknownNamesFailWithTheirPath) {
    AddArt("天狗", SolidSvg("#ff0000"));
    SpriteLibrary::SetCurrent(&Library());
    const TypeInfo* type = TypeRegistry::Instance().Find("SpriteRenderer");
    ASSERT_TRUE(type);
    const FieldInfo* field = type->FindField("sprite");
    ASSERT_TRUE(field);
    SpriteRenderer renderer;
    const ReadScope scope("stages/chapter01_1.json", "/objects/3/components/0/sprite", nullptr, nullptr);
    field->read(renderer, Json("天狗"), scope);
    EXPECT_NE(renderer.sprite.Asset(), nullptr);
    EXPECT_EQ(renderer.sprite.Size(), (Vec2{1, 1}));
    try {
        field->read(renderer, Json("天使"), scope);
        ADD_FAILURE() << "an unknown sprite was accepted";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("stages/chapter01_1.json: /objects/3/components/0/sprite"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("天使"), std::string::npos) << e.what();
    }
    SpriteLibrary::SetCurrent(nullptr);
}

}  // namespace
