/*
 * Checks how a sprite library turns cooked or run-time art into sprites, page pixels and log
 * messages. The tests write art, a sidecar, an index or damaged files into a temporary folder,
 * then build a library over it and look at sizes, pixels, statistics or captured errors. Order
 * matters: the fixture's Library() cooks once, on first use, so the art has to be written before
 * that call, and log capture starts before the code whose messages are examined. The run-time SVG
 * tests compile only with YAMAKAZE_SVG_AT_RUNTIME and build their libraries over an art folder and
 * a raster cache folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/JsonRead.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteLibrary.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using namespace engine::render_testing;

namespace {

class SpriteLibraryTest : public RenderFixture {};

// Covers the way from an SVG's own size through the sidecar to world size, stored pixels and the
// drawn frame. World size is SVG units divided by ppu: red is 100 / 50 = 2 units wide, while wide,
// which has no sidecar entry, gets the default ppu of 100 and so 200 / 100 by 50 / 100.
TEST_F(SpriteLibraryTest, SidecarSetsSizePivotAndDrawScale) {
    AddArt("red", SolidSvg("#ff0000"));
    AddArt("wide",
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"50\">"
           "<rect width=\"100\" height=\"50\" fill=\"#00ff00\"/></svg>");  // left half green
    AddArt("prop",
           "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 600 600\">"
           "<rect width=\"600\" height=\"600\" fill=\"#0000ff\"/></svg>");
    // Has to be on disk before the first Library() call below, since that call cooks the art
    // folder and later calls return the same library.
    WriteFile(ArtDir() / "sprites.json", R"({
        "red":  { "ppu": 50, "pivot": [0, 0] },
        "prop": { "drawScale": 0.3 }
    })");
    CapturedLog log;
    const Sprite red = Library().Get("red");
    const Sprite wide = Library().Get("wide");
    const Sprite prop = Library().Get("prop");
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    EXPECT_EQ(red.Size(), (Vec2{2, 2}));
    EXPECT_EQ(red.Pivot(), (Vec2{0, 0}));
    EXPECT_EQ(wide.Size(), (Vec2{2, 0.5f})) << "size from width and height when there is no viewBox";
    EXPECT_EQ(wide.Pivot(), (Vec2{0.5f, 0.5f}));
    // drawScale keeps the world size and stores the pixels for that object scale: 6 units x 96 x 0.3.
    EXPECT_EQ(prop.Size(), (Vec2{6, 6}));
    // 6 x 96 x 0.3 is 172.8, which rounds to 173; the half set has half of 172.8, 86.4, and so 86.
    // Red has no drawScale entry and keeps the full 2 x 96 = 192.
    EXPECT_EQ(SpriteLibrary::PixelSize(*prop.Asset(), atlas::kFullSet).x, 173);
    EXPECT_EQ(SpriteLibrary::PixelSize(*prop.Asset(), atlas::kHalfSet).x, 86);
    EXPECT_EQ(SpriteLibrary::PixelSize(*red.Asset(), atlas::kFullSet).x, 192);

    // Pivot at the bottom-left corner: the 2 x 2 sprite covers the upper-right quarter of the view.
    // The wide one (2 x 0.5 around y = -0.5) shows its drawing scaled to its size: green on the left.
    AddSprite("red");
    AddSprite("wide", {0, -0.5f, 0});
    const SurfacePtr frame = RenderFrame();
    // At 32 pixels per unit this point is pixel (26, 24), inside red, which starts at the origin
    // and runs up and right past the edge of the view.
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {0.25f, 0.25f}), kRed));
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.25f, 0.1f}), kBackground));
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.4f, -0.5f}), kGreen));
    // Still inside the wide sprite, whose area is x from -1 to 1, but in the right half that its
    // SVG leaves unpainted, so the background shows through.
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {0.4f, -0.5f}), kBackground));
    // Below the wide sprite, which ends at y = -0.75: its height has to stay 0.5 for this to be
    // background.
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.4f, -0.9f}), kBackground));
}

// The choice depends on screen pixels per unit relative to the sprite's own stored density, 96 x
// drawScale. At scale 1, 60 pixels still need the full set and 48, exactly half, take the half
// set; at 0.3 the stored density is 28.8, so 14.4 is the matching half.
TEST_F(SpriteLibraryTest, TheHalfSetIsChosenOnceTheScreenShowsAboutHalfTheReference) {
    SpriteAsset asset;
    struct Case {
        float drawScale, pixelsPerUnit;
        int set;
    };
    const std::vector<Case> cases = {
        {1, 96, atlas::kFullSet},       {1, 60, atlas::kFullSet},  {1, 48, atlas::kHalfSet},
        {1, 20, atlas::kHalfSet},       {1, 400, atlas::kFullSet}, {0.3f, 28.8f, atlas::kFullSet},
        {0.3f, 14.4f, atlas::kHalfSet},
    };
    for (const Case& c : cases) {
        // One asset serves all cases, as drawScale is the only field of it that they vary.
        asset.drawScale = c.drawScale;
        EXPECT_EQ(SpriteLibrary::SetFor(asset, c.pixelsPerUnit), c.set)
            << c.drawScale << " at " << c.pixelsPerUnit;
    }
}

// A bad index as a whole gives a library without names and exactly one error; a single bad sprite
// costs only that sprite. Neither may throw out of the constructor, as the test catches nothing.
TEST_F(SpriteLibraryTest, AMissingOrBrokenIndexIsAnEmptyLibraryNamingTheFile) {
    struct Case {
        const char* what;
        const char* index;  // nullptr: no file
        const char* said;
    };
    const std::vector<Case> cases = {
        {"no index", nullptr, "atlas.json"},
        {"not JSON", "{ \"format\": ", "atlas.json"},
        {"another format", R"({ "format": 99 })", "format 1"},
        {"no sets", R"({ "format": 1, "sprites": {} })", "/sets"},
        {"a format that is no number", R"({ "format": "1" })", "format 1"},
        {"a page of the wrong type",
         R"({ "format": 1, "sets": [{"pages": [{"file": "p.png", "width": 4, "height": 4}]}, {"pages": []}],
              "sprites": {"a": {"size": [1, 1], "pivot": [0.5, 0.5], "drawScale": 1, "source": 7,
                                "rects": [[0, 0, 0, 1, 1], [0, 0, 0, 1, 1]]}} })",
         "atlas.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // For the nullptr case the folder itself still exists, made by TempFolder, so only the
        // index is absent.
        if (c.index) WriteFile(folder.Path() / "atlas.json", c.index);
        CapturedLog log;
        SpriteLibrary library(folder.Path());
        EXPECT_TRUE(library.Names().empty());
        // Stops the test here if the count is wrong, because the checks below index into the list.
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find((folder.Path() / "atlas.json").string()), std::string::npos)
            << log.errors[0];
        EXPECT_NE(log.errors[0].find(c.said), std::string::npos) << log.errors[0];
    }

    // A sprite whose rect leaves its page is left out by name; the others stay.
    TempFolder folder;
    // Only the full-set rect of "off" is out of bounds: it starts at x = 50 and is 96 wide, ending
    // at 146 on a page of 100. The rects of "good" reach at most 98 of 100 and 50 of 50, so
    // touching the page's edge is allowed.
    WriteFile(folder.Path() / "atlas.json", R"({ "format": 1,
        "sets": [ { "pages": [ { "file": "full-0.png", "width": 100, "height": 100 } ] },
                  { "pages": [ { "file": "half-0.png", "width": 50, "height": 50 } ] } ],
        "sprites": {
          "good": { "size": [1, 1], "pivot": [0.5, 0.5], "drawScale": 1, "rects": [[0, 2, 2, 96, 96], [0, 2, 2, 48, 46]] },
          "off":  { "size": [1, 1], "pivot": [0.5, 0.5], "drawScale": 1, "rects": [[0, 50, 2, 96, 96], [0, 2, 2, 48, 48]] } } })");
    CapturedLog log;
    SpriteLibrary library(folder.Path());
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"good"}));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("/sprites/off"), std::string::npos) << log.errors[0];
    // Its page is not there: drawing it says so once, naming the page, and draws the placeholder.
    EXPECT_EQ(library.PagePixels(atlas::kFullSet, 0), nullptr);
    // The same capture is still running, so the sprite's error stays at index 0 and the page's
    // error comes second.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[1].find("full-0.png"), std::string::npos) << log.errors[1];
}

// A cooked page that is damaged after the cook is not drawn from: reading it says which file and
// what is wrong (the game then draws the page's sprites as placeholders).
TEST_F(SpriteLibraryTest, ABrokenPageIsRefusedNamingTheFile) {
    AddArt("red", SolidSvg("#ff0000"));
    AddArt("blue", SolidSvg("#0000ff"));
    Library();  // cooked
    const fs::path page = Library().PageFile(atlas::kFullSet, 0);
    ASSERT_EQ(page.extension(), atlas::kPageExtension);
    std::ifstream in(page, std::ios::binary);
    const std::string cooked{std::istreambuf_iterator<char>(in), {}};
    in.close();
    // Shows that the untouched page loads, so the refusals below come from the changed bytes.
    ASSERT_NE(Library().PagePixels(atlas::kFullSet, 0), nullptr);
    const fs::path halfPage = Library().PageFile(atlas::kHalfSet, 0);
    std::ifstream halfIn(halfPage, std::ios::binary);
    // The half page is a valid picture with other dimensions than the full page, so put in its
    // place it decodes but disagrees with the index.
    const std::string half{std::istreambuf_iterator<char>(halfIn), {}};

    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // nullopt: no file
        const char* said;
    };
    const std::vector<Case> cases = {
        {"missing", std::nullopt, "cannot read the atlas page"},
        {"not a picture", std::string("this is no picture"), "cannot read the atlas page"},
        {"cut off", cooked.substr(0, cooked.size() / 2), "cannot read the atlas page"},
        {"another page's size", half, "its index says"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from no file, so nothing of the previous case's bytes remains and
        // "missing" needs no further step.
        fs::remove(page);
        if (c.bytes) WriteFile(page, *c.bytes);
        CapturedLog log;
        EXPECT_EQ(Library().PagePixels(atlas::kFullSet, 0), nullptr);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(page.string()), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(c.said), std::string::npos) << log.errors[0];
    }
    // With the cooked bytes back the page loads again, so a refusal is not remembered either.
    WriteFile(page, cooked);
    EXPECT_NE(Library().PagePixels(atlas::kFullSet, 0), nullptr);
}

// An index may be reused between libraries only while its file is unchanged. The names used here
// all have four letters, so the file size stays the same and only the write time, or the content
// itself, can tell two cooks apart.
TEST_F(SpriteLibraryTest, LibrariesOfOneAtlasShareItsIndexUntilItIsCookedAgain) {
    TempFolder folder;
    // "off" is in each index with a rect that leaves its page, so that loading it produces one
    // error to count.
    const auto index = [](const char* name) {
        return std::string(R"({ "format": 1,
            "sets": [ { "pages": [ { "file": "full-0.png", "width": 100, "height": 100 } ] },
                      { "pages": [ { "file": "half-0.png", "width": 50, "height": 50 } ] } ],
            "sprites": {
              ")") +
               name +
               R"(": { "size": [1, 1], "pivot": [0.5, 0.5], "drawScale": 1, "rects": [[0, 2, 2, 96, 96], [0, 2, 2, 48, 46]] },
              "off": { "size": [1, 1], "pivot": [0.5, 0.5], "drawScale": 1, "rects": [[0, 50, 2, 96, 96], [0, 2, 2, 48, 48]] } } })";
    };
    const fs::path file = folder.Path() / "atlas.json";
    const auto cook = [&](const char* name, std::chrono::seconds age) {
        WriteFile(file, index(name).c_str());
        // Set after writing, since the write itself would set the time to now.
        fs::last_write_time(file, fs::file_time_type::clock::now() - age);
    };
    cook("aaaa", std::chrono::seconds(60));
    // The second library could take the index that the first one read, yet it still has to report
    // the sprite left out.
    for (int i = 0; i < 2; ++i) {
        CapturedLog log;
        SpriteLibrary library(folder.Path());
        EXPECT_EQ(library.Names(), (std::vector<std::string>{"aaaa"}));
        EXPECT_EQ(log.errors.size(), 1u) << "every library tells of the sprite it leaves out";
    }
    // Cooked again: the same size, another time.
    cook("bbbb", std::chrono::seconds(50));
    EXPECT_EQ(SpriteLibrary(folder.Path()).Names(), (std::vector<std::string>{"bbbb"}));
    // Cooked just now, and again within the same tick of the file clock: read each time.
    cook("cccc", std::chrono::seconds(0));
    EXPECT_EQ(SpriteLibrary(folder.Path()).Names(), (std::vector<std::string>{"cccc"}));
    // Putting this time back after the rewrite makes size and time both equal to those of "cccc",
    // so only reading the file again can find "dddd".
    const auto written = fs::last_write_time(file);
    WriteFile(file, index("dddd").c_str());
    fs::last_write_time(file, written);
    EXPECT_EQ(SpriteLibrary(folder.Path()).Names(), (std::vector<std::string>{"dddd"}));
}

#if YAMAKAZE_SVG_AT_RUNTIME
// Three libraries in turn use one cache folder: the first fills it, the second has to draw from it
// without rasterising, and the third has to ignore the old raster because the SVG behind the same
// name has changed.
TEST_F(SpriteLibraryTest, RunTimeSvgIsRasterisedOnceIntoTheCacheAndFollowsTheContent) {
    AddArt("green", SolidSvg("#00ff00"));
    const auto draw = [&](SpriteLibrary& library) {
        RenderSystem system(screen_.Renderer(), &library);
        // The camera is the scene's first root, so more than one root means an earlier call
        // already added the sprite, which is then reused.
        auto& renderer = world.ActiveScene()->Roots().size() > 1
                             ? *world.ActiveScene()->Roots().back()->GetComponent<SpriteRenderer>()
                             : AddSprite("green");
        // Needed in both branches: AddSprite takes its sprite from the fixture's own cooked
        // library, and a reused renderer still holds one from the previous library.
        renderer.sprite = library.Get("green");
        system.Render(world);
        const Rgba centre = PixelAtWorld(*system.ReadPixels(), {0, 0});
        // A second frame at the same scale, so that the statistics checked afterwards would show a
        // raster made anew for each frame.
        system.Render(world);
        return centre;
    };
    {
        SpriteLibrary first(ArtDir(), CacheDir());
        EXPECT_TRUE(Near(draw(first), kGreen));
        EXPECT_EQ(first.GetStats().rasterised, 1) << "one raster per sprite and set";
    }
    {
        SpriteLibrary again(ArtDir(), CacheDir());  // a later run over the same cache folder
        EXPECT_TRUE(Near(draw(again), kGreen));
        EXPECT_EQ(again.GetStats().rasterised, 0);
        EXPECT_EQ(again.GetStats().fromCache, 1);
    }
    AddArt("green", SolidSvg("#0000ff"));
    SpriteLibrary changed(ArtDir(), CacheDir());
    EXPECT_TRUE(Near(draw(changed), kBlue));
    EXPECT_EQ(changed.GetStats().rasterised, 1);
}

// Sizes are checked at three points: when a sprite is looked up, when pixels are requested, and
// when a cached file is opened. The speck's SVG is ordinary, but 100 units at a ppu of 1e-30 would
// be 1e32 world units.
TEST_F(SpriteLibraryTest, RunTimeSvgRefusesBrokenSizesAndOversizedCachedRasters) {
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"short", R"(<svg width="7" height="2" r=">"><path d="M0 2 7205 106120">)"},  // crashed SDL_image
        {"vast", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1e300 1e300"/>)"},
        {"speck", SolidSvg("#ff0000")},  // its ppu is tiny
    };
    for (const auto& [name, svg] : broken) AddArt(name, svg);
    WriteFile(ArtDir() / "sprites.json", R"({ "speck": { "ppu": 1e-30 } })");
    AddArt("green", SolidSvg("#00ff00"));
    {
        CapturedLog log;
        SpriteLibrary library(ArtDir(), CacheDir());
        for (const auto& [name, svg] : broken) {
            SCOPED_TRACE(name);
            EXPECT_EQ(library.Get(name).Asset(), nullptr) << "drawn as the placeholder";
        }
        ASSERT_EQ(log.errors.size(), broken.size());
        // Errors are expected in the order in which the sprites were asked for, one for each.
        for (std::size_t i = 0; i < broken.size(); ++i)
            EXPECT_NE(log.errors[i].find(broken[i].first + ".svg"), std::string::npos) << log.errors[i];
        const Sprite green = library.Get("green");
        ASSERT_NE(green.Asset(), nullptr);
        EXPECT_EQ(library.Pixels(*green.Asset(), 20000, 20000), nullptr) << "beyond the largest raster";
        EXPECT_NE(log.errors.back().find("refused"), std::string::npos) << log.errors.back();

        // A cached raster whose header claims 20000 x 20000 is not decoded: the picture is drawn again.
        const SDL_Point size = SpriteLibrary::PixelSize(*green.Asset(), atlas::kFullSet);
        // Makes the first raster and leaves it in the cache folder, where the lines below alter
        // it.
        ASSERT_NE(library.Pixels(*green.Asset(), size.x, size.y), nullptr);
        const fs::path cached = library.CachePath(*green.Asset(), size.x, size.y);
        std::ifstream in(cached, std::ios::binary);
        std::string png((std::istreambuf_iterator<char>(in)), {});
        // In a PNG the width is at byte 16 and the height at byte 20, after the 8-byte signature
        // and the header chunk's length and type. Both are big-endian, and 0x4e20 is 20000.
        for (int at : {16, 20}) {
            png[at] = 0, png[at + 1] = 0, png[at + 2] = 0x4e, png[at + 3] = 0x20;  // 20000
        }
        // 33 bytes are the signature plus the whole header chunk (8 + 25), so the claimed size can
        // be read but there is no picture data after it.
        WriteFile(cached, png.substr(0, 33));
        const SurfacePtr again = library.Pixels(*green.Asset(), size.x, size.y);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->w, size.x);
        // One raster before the file was altered and one after; the refused 20000 x 20000 request
        // adds none, and the bad file does not count as taken from the cache.
        EXPECT_EQ(library.GetStats().rasterised, 2);
        EXPECT_EQ(library.GetStats().fromCache, 0);
    }
    // A new library starts with fresh statistics, so its one cache hit has to come from the file
    // on disk.
    SpriteLibrary later(ArtDir(), CacheDir());
    const Sprite green = later.Get("green");
    const SDL_Point size = SpriteLibrary::PixelSize(*green.Asset(), atlas::kFullSet);
    EXPECT_NE(later.Pixels(*green.Asset(), size.x, size.y), nullptr);
    EXPECT_EQ(later.GetStats().fromCache, 1) << "the raster drawn again replaced the bad one";
}
#endif

// Reads the sprite field as a scene file would, through the type registry, with the library handed
// over in the scope's services. The fixture's constructor registers the render types, without
// which Find would have nothing to return.
TEST_F(SpriteLibraryTest, SceneFilesNameSpritesAndUnknownNamesFailWithTheirPath) {
    AddArt("天狗", SolidSvg("#ff0000"));
    ServiceSet services;
    services.Set<SpriteLibrary>(&Library());
    const TypeInfo* type = TypeRegistry::Instance().Find("SpriteRenderer");
    ASSERT_TRUE(type);
    const FieldInfo* field = type->FindField("sprite");
    ASSERT_TRUE(field);
    SpriteRenderer renderer;
    // The file name and the path within it serve only for messages here; the error below has to
    // join them as "file: path".
    const ReadScope scope("stages/chapter01_1.json", "/objects/3/components/0/sprite", nullptr, nullptr,
                          &services);
    field->read(renderer, Json("天狗"), scope);
    EXPECT_NE(renderer.sprite.Asset(), nullptr);
    EXPECT_EQ(renderer.sprite.Size(), (Vec2{1, 1}));
    try {
        field->read(renderer, Json("天使"), scope);
        // Reached only if the read returns normally; the LoadError expected here skips it.
        ADD_FAILURE() << "an unknown sprite was accepted";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("stages/chapter01_1.json: /objects/3/components/0/sprite"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("天使"), std::string::npos) << e.what();
    }
}

}  // namespace
