#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using namespace engine::render_testing;

namespace {

class RenderSystemTest : public RenderFixture {};

// A band wider than half an atlas page: each is cooked onto a page of its own.
std::string BandSvg(const char* fill) {
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 2400 20\">") +
           "<rect width=\"2400\" height=\"20\" fill=\"" + fill + "\"/></svg>";
}

TEST_F(RenderSystemTest, SpritesDrawBySortingLayerThenOrderThenDepth) {
    AddArt("red", SolidSvg("#ff0000"));
    AddArt("green", SolidSvg("#00ff00"));
    struct Placement {
        int layer, order;
        float z;
    };
    struct Case {
        const char* what;
        Placement red, green;  // red is created first
        Rgba onTop;
    };
    const std::vector<Case> cases = {
        {"nearer (smaller z) over farther", {0, 0, 0}, {0, 0, 1}, kRed},
        {"farther drawn first, whichever came first", {0, 0, 2}, {0, 0, -1}, kGreen},
        {"higher order over nearer", {0, 1, 5}, {0, 0, -5}, kRed},
        {"higher layer over higher order", {0, 9, 0}, {1, 0, 0}, kGreen},
        {"negative layer under layer 0", {-1, 3, -3}, {0, 0, 3}, kGreen},
        {"full tie: later in the hierarchy on top", {2, 2, 2}, {2, 2, 2}, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World local;
        Scene& scene = local.CreateScene("Order");
        AddMainCamera(scene);
        const auto place = [&](const char* name, const Placement& p) {
            Object& o = scene.CreateObject(name);
            o.transform.SetPosition({0, 0, p.z});
            auto& r = o.AddComponent<SpriteRenderer>();
            r.sprite = Library().Get(name);
            r.sortingLayer = p.layer;
            r.sortingOrder = p.order;
        };
        place("red", c.red);
        place("green", c.green);
        System().Render(local);
        const SurfacePtr frame = System().ReadPixels();
        ASSERT_TRUE(frame);
        const Rgba centre = PixelAtWorld(*frame, {0.1f, 0.1f});
        EXPECT_TRUE(Near(centre, c.onTop)) << ToString(centre);
        EXPECT_EQ(System().LastFrame().drawables, 2);
    }
}

TEST_F(RenderSystemTest, RunsOfOneAtlasPageShareADrawCall) {
    AddArt("red", SolidSvg("#ff0000"));
    AddArt("green", SolidSvg("#00ff00"));
    // Wider than half a shared page: cooked onto a page of its own.
    AddArt("band",
           "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 2400 20\">"
           "<rect width=\"2400\" height=\"20\" fill=\"#0000ff\"/></svg>");
    for (int i = 0; i < 3; ++i) AddSprite("red").sortingOrder = 0;
    for (int i = 0; i < 2; ++i) AddSprite("green").sortingOrder = 1;
    AddSprite("band").sortingOrder = 2;
    AddSprite("red").sortingOrder = 3;
    RenderFrame();
    EXPECT_EQ(System().LastFrame().drawables, 7);
    EXPECT_EQ(System().LastFrame().drawCalls, 3) << "red and green share a page; the band has its own";
    EXPECT_EQ(System().TextureCount(), 2);
}

TEST_F(RenderSystemTest, AFrameThatMeetsNewPagesReadsThemTogetherAndShowsEachAsDrawn) {
    // Bands wider than half a page: each is cooked onto a page of its own.
    struct Band {
        const char* name;
        const char* fill;
        float y;
        Rgba shown;
    };
    const Band bands[] = {{"red band", "#ff0000", 0.6f, kRed},
                          {"green band", "#00ff00", 0.2f, kGreen},
                          {"blue band", "#0000ff", -0.2f, kBlue},
                          {"broken band", "#ffffff", -0.6f, {255, 0, 255, 255}}};
    for (const Band& b : bands) AddArt(b.name, BandSvg(b.fill));
    for (const Band& b : bands) AddSprite(b.name, {0, b.y, 0});
    // The broken band's pages are not PNG any more: it draws as the placeholder, said once.
    const auto& broken = *Library().Get("broken band").Asset();
    for (int set : {atlas::kFullSet, atlas::kHalfSet})
        WriteFile(Library().PageFile(set, broken.rects[static_cast<std::size_t>(set)].page), "no picture");
    CapturedLog log;
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        System().EndFrame(world);
        const SurfacePtr pixels = System().ReadPixels();
        ASSERT_NE(pixels, nullptr);
        for (const Band& b : bands) {
            const Rgba at = PixelAtWorld(*pixels, {-0.3f, b.y});
            // The placeholder is a checker of magenta and ink.
            const bool placeholderInk = &b == &bands[3] && Near(at, {17, 16, 19, 255});
            EXPECT_TRUE(Near(at, b.shown) || placeholderInk) << b.name << ": " << ToString(at);
        }
        EXPECT_EQ(System().TextureCount(), 4) << "one per page drawn, the broken one remembered";
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("cannot read the atlas page"), std::string::npos) << log.errors[0];
    }
    EXPECT_EQ(System().LastFrame().drawables, 4);
}

TEST_F(RenderSystemTest, PagesReadAheadAreInPlaceWhenTheirSpritesAreFirstDrawn) {
    AddArt("red band", BandSvg("#ff0000"));
    AddArt("green band", BandSvg("#00ff00"));
    AddArt("blue band", BandSvg("#0000ff"));
    CapturedLog log;
    System().Attached(world);  // reads ahead for the world's camera, as when added to it
    System().ReadAhead({"red band", "green band", "not a sprite", ""});
    System().ReadAhead({"red band"});  // asked twice: read once
    // Drawn at once: its page, read ahead, is taken; the frame shows it.
    AddSprite("red band", {0, 0.2f, 0});
    System().EndFrame(world);
    SurfacePtr frame = System().ReadPixels();
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.3f, 0.2f}), kRed));
    // Never drawn: its page becomes a texture at the start of a frame once it is read.
    for (int i = 0; i < 100000 && System().TextureCount() < 2; ++i) System().EndFrame(world);
    EXPECT_EQ(System().TextureCount(), 2) << "red and green, not blue";
    AddSprite("blue band", {0, -0.2f, 0});
    AddSprite("green band", {0, -0.6f, 0});
    System().EndFrame(world);
    frame = System().ReadPixels();
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.3f, -0.2f}), kBlue));
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.3f, -0.6f}), kGreen));
    EXPECT_EQ(System().TextureCount(), 3);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(RenderSystemTest, PagesNoFrameDrawsFromForFiveSecondsAreLetGoAndReadAgainWhenDrawn) {
    AddArt("red band", BandSvg("#ff0000"));
    AddArt("green band", BandSvg("#00ff00"));
    CapturedLog log;
    System().Attached(world);
    System().ReadAhead({"red band", "green band"});  // green is read for a scene that never shows it
    AddSprite("red band", {0, 0.2f, 0});
    for (int i = 0; i < 100000 && System().TextureCount() < 2; ++i) System().EndFrame(world);
    ASSERT_EQ(System().TextureCount(), 2);
    for (int i = 0; i < 6 * 60; ++i) System().EndFrame(world);
    EXPECT_EQ(System().TextureCount(), 1) << "green let go, red drawn every frame kept";
    AddSprite("green band", {0, -0.6f, 0});
    System().EndFrame(world);
    SurfacePtr frame = System().ReadPixels();
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.3f, 0.2f}), kRed));
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.3f, -0.6f}), kGreen))
        << "read again in the frame that draws it";
    EXPECT_EQ(System().TextureCount(), 2);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(RenderSystemTest, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
    AddArt("red", SolidSvg("#ff0000"));
    AddArt("green", SolidSvg("#00ff00"));
    AddSprite("red", {0, 0, 1});
    AddSprite("green", {0, 0, 0}).SetEnabled(false);
    EXPECT_TRUE(Near(PixelAtWorld(*RenderFrame(), {0, 0}), kRed));
    auto& hidden = AddSprite("green", {0, 0, 0});
    hidden.GetObject().SetActive(false);
    EXPECT_TRUE(Near(PixelAtWorld(*RenderFrame(), {0, 0}), kRed));
    hidden.GetObject().SetActive(true);
    EXPECT_TRUE(Near(PixelAtWorld(*RenderFrame(), {0, 0}), kGreen));
}

TEST_F(RenderSystemTest, SpritesFollowPositionRotationScaleColourAndFlip) {
    // Left half red, right half blue, 1 x 1 unit around its centre.
    AddArt("halves",
           "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
           "<rect width=\"50\" height=\"100\" fill=\"#ff0000\"/>"
           "<rect x=\"50\" width=\"50\" height=\"100\" fill=\"#0000ff\"/></svg>");
    struct Case {
        const char* what;
        Vec3 position;
        float rotation;
        Vec3 scale;
        bool flipX;
        Color color;
        Vec2 probe;
        Rgba expected;
    };
    const std::vector<Case> cases = {
        {"plain, left half", {}, 0, {1, 1, 1}, false, Color::White(), {-0.25f, 0}, kRed},
        {"plain, right half", {}, 0, {1, 1, 1}, false, Color::White(), {0.25f, 0}, kBlue},
        {"plain, outside", {}, 0, {1, 1, 1}, false, Color::White(), {0, 0.75f}, kBackground},
        {"moved up", {0, 0.5f, 0}, 0, {1, 1, 1}, false, Color::White(), {0.25f, 0.75f}, kBlue},
        {"turned a quarter: left half below", {}, 90, {1, 1, 1}, false, Color::White(), {0, -0.25f}, kRed},
        {"scaled twice as tall", {}, 0, {1, 2, 1}, false, Color::White(), {0.25f, 0.75f}, kBlue},
        {"flipped: red on the right", {}, 0, {1, 1, 1}, true, Color::White(), {0.25f, 0}, kRed},
        {"half-transparent over black",
         {},
         0,
         {1, 1, 1},
         false,
         {1, 1, 1, 0.5f},
         {0.25f, 0},
         {0, 0, 128, 255}},
    };
    auto& sprite = AddSprite("halves");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sprite.GetTransform().SetPosition(c.position);
        sprite.GetTransform().SetLocalRotation(c.rotation);
        sprite.GetTransform().SetLocalScale(c.scale);
        sprite.flipX = c.flipX;
        sprite.color = c.color;
        const Rgba pixel = PixelAtWorld(*RenderFrame(), c.probe);
        EXPECT_TRUE(Near(pixel, c.expected)) << ToString(pixel);
    }
}

TEST_F(RenderSystemTest, MissingSpriteDrawsAPlaceholderAndLogsOnce) {
    CapturedLog log;
    auto& missing = AddSprite("no such picture");
    EXPECT_EQ(missing.sprite.Asset(), nullptr);
    RenderFrame();
    const SurfacePtr frame = RenderFrame();
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("no such picture"), std::string::npos) << log.errors[0];
    // A 1 x 1 unit checker of 4 x 4 cells: magenta and ink side by side.
    const Rgba topLeft = PixelAtWorld(*frame, {-0.375f, 0.375f});
    const Rgba next = PixelAtWorld(*frame, {-0.125f, 0.375f});
    EXPECT_TRUE(Near(topLeft, {255, 0, 255, 255})) << ToString(topLeft);
    EXPECT_FALSE(Near(next, {255, 0, 255, 255})) << ToString(next);
    EXPECT_FALSE(Near(next, kBackground, 4)) << ToString(next);
}

TEST_F(RenderSystemTest, SpriteNamedWithoutAnyLibraryIsAPlaceholder) {
    CapturedLog log;
    RenderSystem system(screen_.Renderer());  // no library given and none current
    Object& o = world.ActiveScene()->CreateObject("Loose");
    o.AddComponent<SpriteRenderer>().SetSprite("天狗");
    system.Render(world);
    system.Render(world);
    const SurfacePtr frame = system.ReadPixels();
    EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.375f, 0.375f}), {255, 0, 255, 255}));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("天狗"), std::string::npos);
}

TEST_F(RenderSystemTest, ScreenshotSavesTheLastFrameAsPng) {
    AddArt("green", SolidSvg("#00ff00"));
    AddSprite("green");
    camera->backgroundColor = {0, 0, 1, 1};
    System().Render(world);
    const fs::path path = folder_.Path() / "shots" / "frame.png";
    ASSERT_TRUE(System().SaveScreenshot(path));
    const SurfacePtr saved(IMG_Load(path.string().c_str()));
    ASSERT_TRUE(saved) << IMG_GetError();
    const SurfacePtr png(SDL_ConvertSurfaceFormat(saved.get(), SDL_PIXELFORMAT_RGBA32, 0));
    EXPECT_EQ(png->w, 36);
    EXPECT_EQ(png->h, 64);
    EXPECT_TRUE(Near(PixelAtWorld(*png, {0, 0}), kGreen));
    EXPECT_TRUE(Near(PixelAtWorld(*png, {0, 0.8f}), kBlue));

    CapturedLog log;
    WriteFile(folder_.Path() / "blocker", "a file where a folder should be");
    EXPECT_FALSE(System().SaveScreenshot(folder_.Path() / "blocker" / "frame.png"));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("blocker"), std::string::npos);
}

class WideScreenTest : public RenderFixture {
protected:
    WideScreenTest() : RenderFixture(64, 64) {}
};

TEST_F(WideScreenTest, BarsOutsideTheViewportStayInkEvenUnderLargeSprites) {
    AddArt("green", SolidSvg("#00ff00"));
    camera->backgroundColor = Color::White();
    const SurfacePtr empty = RenderFrame();
    const Rgba ink{17, 16, 19, 255};
    // The 36 x 64 viewport sits in the middle: x 14..50.
    EXPECT_TRUE(Near(PixelAt(*empty, 5, 32), ink, 4)) << ToString(PixelAt(*empty, 5, 32));
    EXPECT_TRUE(Near(PixelAt(*empty, 58, 32), ink, 4));
    EXPECT_TRUE(Near(PixelAt(*empty, 32, 32), {255, 255, 255, 255}));

    AddSprite("green").GetTransform().SetLocalScale({10, 10, 1});
    const SurfacePtr covered = RenderFrame();
    EXPECT_TRUE(Near(PixelAt(*covered, 5, 32), ink, 4)) << ToString(PixelAt(*covered, 5, 32));
    EXPECT_TRUE(Near(PixelAt(*covered, 32, 32), kGreen));
}

// The camera's background is filled under everything, except when the first thing drawn (a stage's
// backdrop) hides the whole viewport: the frame is the same either way.
TEST_F(RenderSystemTest, TheBackgroundIsLeftOutOnlyUnderABackdropThatHidesAllOfIt) {
    // Drawn at the size of the stages' backdrops: a whole-screen picture on a page of its own.
    const auto screenSvg = [](const std::string& body) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1125\" height=\"2000\" "
               "viewBox=\"0 0 1125 2000\">" +
               body + "</svg>";
    };
    AddArt("backdrop", screenSvg("<rect width=\"1125\" height=\"2000\" fill=\"#0000ff\"/>"));
    // Opaque where the camera looks, clear in its corners.
    AddArt("moon", screenSvg("<circle cx=\"562\" cy=\"1000\" r=\"900\" fill=\"#0000ff\"/>"));
    camera->backgroundColor = Color{1, 1, 1, 1};
    const Rgba white{255, 255, 255, 255};
    // Moved right until its left edge is just left of the middle: the viewport's left side shows.
    const float strip = Library().Get("backdrop").Asset()->WorldSize().x / 2 - 0.1f;
    struct Case {
        const char* what;
        const char* sprite;  // nullptr: nothing drawn
        Vec3 position;
        float alpha;
        bool filled;
        Rgba centre, leftEdge;
    };
    const Case cases[] = {
        {"an opaque backdrop over all of the viewport", "backdrop", {}, 1, false, kBlue, kBlue},
        {"the same backdrop faded", "backdrop", {}, 0.5f, true, {128, 128, 255, 255}, {128, 128, 255, 255}},
        {"the backdrop moved to leave a strip", "backdrop", {strip, 0, 0}, 1, true, kBlue, white},
        {"a picture whose page has clear corners", "moon", {}, 1, true, kBlue, kBlue},
        {"nothing drawn", nullptr, {}, 1, true, white, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World local;
        Scene& scene = local.CreateScene("Backdrop");
        AddMainCamera(scene).backgroundColor = camera->backgroundColor;
        if (c.sprite) {
            Object& o = scene.CreateObject("Backdrop");
            o.transform.SetPosition(c.position);
            auto& r = o.AddComponent<SpriteRenderer>();
            r.sprite = Library().Get(c.sprite);
            r.color.a = c.alpha;
        }
        System().Render(local);
        const SurfacePtr frame = System().ReadPixels();
        ASSERT_TRUE(frame);
        EXPECT_EQ(System().LastFrame().backgroundFilled, c.filled);
        const Rgba centre = PixelAt(*frame, frame->w / 2, frame->h / 2);
        const Rgba left = PixelAt(*frame, 0, frame->h / 2);
        EXPECT_TRUE(Near(centre, c.centre, 4)) << ToString(centre);
        EXPECT_TRUE(Near(left, c.leftEdge, 4)) << ToString(left);
    }
}

// The frames between an unload and the next load have no camera and say nothing; a stretch of
// them (a scene without a camera) is said once.
TEST_F(RenderSystemTest, WithoutACameraTheScreenIsInkAndOneWarningIsLogged) {
    CapturedLog log;
    camera->GetObject().SetActive(false);
    RenderFrame();
    const SurfacePtr frame = RenderFrame();
    EXPECT_TRUE(Near(PixelAt(*frame, 18, 32), {17, 16, 19, 255}, 4));
    EXPECT_TRUE(log.others.empty()) << "two frames between scenes";
    for (int i = 0; i < 60; ++i) RenderFrame();
    EXPECT_EQ(log.others.size(), 1u);
}

class AtlasEdgeTest : public RenderFixture {
protected:
    AtlasEdgeTest() : RenderFixture(180, 320) {}  // 160 pixels per world unit
};

TEST_F(AtlasEdgeTest, ASpriteShowsItsOwnPixelsUpToItsEdgesAndNothingOfItsNeighbours) {
    // Three opaque squares cooked side by side onto one page: green | red | blue (by name order
    // the packer may put them in any order, but they share the page and touch through padding).
    AddArt("a_green", SolidSvg("#00ff00"));
    AddArt("b_red", SolidSvg("#ff0000"));
    AddArt("c_blue", SolidSvg("#0000ff"));
    // And one with a two-colour drawing: white on its left half, red on its right.
    AddArt("d_split",
           "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
           "<rect width=\"50\" height=\"100\" fill=\"#ffffff\"/>"
           "<rect x=\"50\" width=\"50\" height=\"100\" fill=\"#ff0000\"/></svg>");
    const auto& rects = Library().Get("b_red").Asset()->rects;
    for (const char* other : {"a_green", "c_blue"}) {
        ASSERT_EQ(Library().Get(other).Asset()->rects[atlas::kFullSet].page, rects[atlas::kFullSet].page);
    }
    struct Case {
        const char* what;
        float scale;  // 1 unit = 160 px; full set 96 px per unit, half set 48
    };
    for (const Case& c : {Case{"magnified from the full set", 1.0f}, Case{"the half set at 1:1", 0.3f},
                          Case{"the full set at 1:1", 0.6f}}) {
        SCOPED_TRACE(c.what);
        World local;
        Scene& scene = local.CreateScene("Edges");
        AddMainCamera(scene);
        Object& o = scene.CreateObject("red");
        o.transform.SetLocalScale({c.scale, c.scale, 1});
        o.AddComponent<SpriteRenderer>().sprite = Library().Get("b_red");
        System().Render(local);
        const SurfacePtr frame = System().ReadPixels();
        ASSERT_TRUE(frame);
        const int half = static_cast<int>(std::lround(80 * c.scale));
        const int left = 90 - half, right = 90 + half - 1, top = 160 - half, bottom = 160 + half - 1;
        for (int i = 0; i <= 2 * half - 1; i += 3) {
            for (const auto& [x, y] : {std::pair{left, top + i}, std::pair{right, top + i},
                                       std::pair{left + i, top}, std::pair{left + i, bottom}}) {
                const Rgba p = PixelAt(*frame, x, y);
                ASSERT_TRUE(Near(p, kRed, 16)) << "at " << x << ", " << y << ": " << ToString(p);
            }
        }
        // Just outside: the background.
        EXPECT_TRUE(Near(PixelAt(*frame, left - 2, 160), kBackground));
        EXPECT_TRUE(Near(PixelAt(*frame, right + 2, 160), kBackground));
    }

    // Inside one picture the drawing is where it belongs: white left, red right, at either set.
    for (const float scale : {1.0f, 0.3f}) {
        SCOPED_TRACE(scale);
        auto& split = AddSprite("d_split");
        split.GetTransform().SetLocalScale({scale, scale, 1});
        const SurfacePtr frame = RenderFrame();
        EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.25f * scale, 0}), Rgba{255, 255, 255, 255}));
        EXPECT_TRUE(Near(PixelAtWorld(*frame, {0.25f * scale, 0}), kRed));
        split.GetObject().SetActive(false);
    }
}

// Pages read before the drawing system exists (while a window opens), handed over to it: those
// read on a guess become textures only if a frame draws from them, and are let go of otherwise;
// the others are taken as pages read ahead are.
TEST_F(RenderSystemTest, PagesReadBeforeTheSystemIsThereAreTakenOverAndUnusedGuessesLetGo) {
    AddArt("red band", BandSvg("#ff0000"));
    AddArt("green band", BandSvg("#00ff00"));
    AddArt("blue band", BandSvg("#0000ff"));
    const auto fullPage = [&](const char* name) {
        return RenderSystem::PageKey{atlas::kFullSet,
                                     Library().Get(name).Asset()->rects[atlas::kFullSet].page};
    };
    const std::vector<RenderSystem::PageKey> both =
        RenderSystem::PagesOf(Library(), {"red band", "green band", "not a sprite", ""});
    for (const char* name : {"red band", "green band"}) {
        const SpriteAsset& asset = *Library().Get(name).Asset();
        for (int set : {atlas::kFullSet, atlas::kHalfSet}) {
            const RenderSystem::PageKey key{set, asset.rects[static_cast<std::size_t>(set)].page};
            EXPECT_NE(std::find(both.begin(), both.end(), key), both.end()) << name << " in set " << set;
        }
    }
    EXPECT_EQ(std::find(both.begin(), both.end(), fullPage("blue band")), both.end());

    const auto redPages = [&] {
        const SpriteAsset& red = *Library().Get("red band").Asset();
        return std::vector<RenderSystem::PageKey>{{atlas::kFullSet, red.rects[atlas::kFullSet].page},
                                                  {atlas::kHalfSet, red.rects[atlas::kHalfSet].page}};
    }();
    struct Case {
        const char* what;
        bool guessed;
        int texturesWhileOnlyRedIsDrawn;  // after a second of frames
        int texturesOnceGreenIsDrawn;
    };
    for (const Case& c : {Case{"pages known to be wanted", false, 4, 4},
                          Case{"a guess: both sets of the first scene's sprites", true, 1, 2}}) {
        SCOPED_TRACE(c.what);
        system_.reset();
        RenderSystem::PageReads reads = RenderSystem::ReadPagesAhead(Library(), both);
        EXPECT_EQ(reads.size(), both.size());
        CapturedLog log;
        System().Attached(world);
        System().AdoptPageReads(Library(), std::move(reads), c.guessed);
        Object& red = AddSprite("red band", {0, 0.2f, 0}).GetObject();
        System().EndFrame(world);
        SurfacePtr frame = System().ReadPixels();
        EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.3f, 0.2f}), kRed));
        for (int i = 0; i < 70; ++i) System().EndFrame(world);
        EXPECT_EQ(System().TextureCount(), c.texturesWhileOnlyRedIsDrawn);
        EXPECT_FALSE(System().ReadingAhead()) << "nothing left waiting";
        if (c.guessed) {
            ASSERT_EQ(System().PagesInUse().size(), 1u);
            EXPECT_NE(std::find(redPages.begin(), redPages.end(), System().PagesInUse().front()),
                      redPages.end());
        }
        // Green drawn now: from a page taken over, or read again for it.
        Object& green = AddSprite("green band", {0, -0.6f, 0}).GetObject();
        System().EndFrame(world);
        frame = System().ReadPixels();
        EXPECT_TRUE(Near(PixelAtWorld(*frame, {-0.3f, -0.6f}), kGreen));
        EXPECT_EQ(System().TextureCount(), c.texturesOnceGreenIsDrawn);
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        world.DestroyImmediate(red);
        world.DestroyImmediate(green);
    }
}

// A page read ahead with `keep` stays a texture while no frame draws from it; the same page
// without it is let go of after five seconds (see the test above that lets green go).
TEST_F(RenderSystemTest, APageKeptStaysATextureWhileNoFrameDrawsFromIt) {
    AddArt("red band", BandSvg("#ff0000"));
    AddArt("green band", BandSvg("#00ff00"));
    System().Attached(world);
    System().ReadAhead({"green band"}, /*keep=*/true);
    AddSprite("red band", {0, 0.2f, 0});
    for (int i = 0; i < 100000 && System().TextureCount() < 2; ++i) System().EndFrame(world);
    ASSERT_EQ(System().TextureCount(), 2);
    for (int i = 0; i < 6 * 60; ++i) System().EndFrame(world);
    EXPECT_EQ(System().TextureCount(), 2) << "green kept though never drawn";
}

}  // namespace
