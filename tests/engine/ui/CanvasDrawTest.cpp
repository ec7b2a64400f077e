#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/FontLibrary.h"
#include "engine/render/Material.h"
#include "engine/ui/Ui.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using namespace engine::render_testing;

namespace {

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kYellow{255, 255, 0, 255};

// Canvases drawn over the world of the render tests. On the 108 x 192 screen one canvas unit is
// a tenth of a pixel; the world camera shows 96 pixels per world unit.
class CanvasDrawTest : public RenderFixture {
protected:
    explicit CanvasDrawTest(int width = 108, int height = 192) : RenderFixture(width, height) {
        RegisterUiTypes();
    }
    /// The world's own render and canvas systems, made on first use (after the art is written).
    RenderSystem& Render() {
        if (!render) {
            render = &world.AddSystem<RenderSystem>(screen_.Renderer(), &Library());
            canvases = &world.AddSystem<CanvasSystem>();  // the render system's renderer
        }
        return *render;
    }

    Canvas& MakeCanvas(const std::string& name, int order) {
        Canvas& c = world.ActiveScene()->CreateObject(name).AddComponent<Canvas>();
        c.sortingOrder = order;
        c.GetObject().AddComponent<GraphicRaycaster>();
        return c;
    }
    Object& Panel(const std::string& name, Object& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 size,
                  Vec2 position = {}) {
        Object& o = world.ActiveScene()->CreateObject(name);
        o.transform.SetParent(&parent.transform, false);
        auto& rect = o.AddComponent<RectTransform>();
        rect.anchorMin = anchorMin;
        rect.anchorMax = anchorMax;
        rect.sizeDelta = size;
        rect.SetAnchoredPosition(position);
        return o;
    }
    Image& Fill(const std::string& name, Object& parent, Color color) {
        auto& image = Panel(name, parent, {0, 0}, {1, 1}, {0, 0}).AddComponent<Image>();
        image.color = color;
        return image;
    }
    Image& Square(const std::string& name, Object& parent, float size, Color color, Vec2 position = {}) {
        auto& image =
            Panel(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {size, size}, position).AddComponent<Image>();
        image.color = color;
        return image;
    }

    SurfacePtr Frame() {
        Render().Render(world);
        canvases->Render(world);
        return Render().ReadPixels();
    }
    /// The pixel at a canvas point on this 9:16 screen.
    static Rgba AtCanvas(const SDL_Surface& frame, Vec2 p) {
        const float scale = static_cast<float>(frame.w) / 1080;
        return PixelAt(frame, static_cast<int>(p.x * scale), static_cast<int>((1920 - p.y) * scale));
    }

    RenderSystem* render = nullptr;
    CanvasSystem* canvases = nullptr;
};

TEST_F(CanvasDrawTest, CanvasesDrawByOrderAndEachTreeInHierarchyOrder) {
    Canvas& menu = MakeCanvas("Menu", 0);
    Image& back = Fill("Back", menu.GetObject(), {0, 0, 1, 0.5f});  // half-transparent over the world
    Square("Panel", back.GetObject(), 600, {0, 1, 0, 1});
    Square("Badge", back.GetObject(), 200, {1, 0, 0, 1});  // a later sibling, over the panel
    Canvas& cover = MakeCanvas("Cover", -1);               // later in the hierarchy, lower order
    Square("Veil", cover.GetObject(), 300, {1, 1, 0, 1}, {0, 600});

    struct Probe {
        Vec2 at;
        Rgba expected;
    };
    const auto check = [&](const std::vector<Probe>& probes) {
        const SurfacePtr frame = Frame();
        ASSERT_TRUE(frame);
        for (const Probe& p : probes) {
            const Rgba got = AtCanvas(*frame, p.at);
            EXPECT_TRUE(Near(got, p.expected)) << "at " << p.at.x << ", " << p.at.y << ": " << ToString(got);
        }
    };
    check({{{540, 960}, kRed},                     // the badge over the panel over the back
           {{540 + 250, 960}, kGreen},             // the panel over its parent
           {{100, 100}, {0, 0, 128, 255}},         // the back, half over the camera's black
           {{540, 1560}, {128, 128, 128, 255}}});  // the lower canvas's veil under the half-blue back
    cover.sortingOrder = 5;
    check({{{540, 1560}, kYellow}, {{540, 960}, kRed}});
    EXPECT_EQ(canvases->LastFrame().canvases, 2);
    EXPECT_EQ(canvases->LastFrame().graphics, 4);
}

TEST_F(CanvasDrawTest, AClippingMaterialCutsTheImageAndItsHits) {
    Canvas& canvas = MakeCanvas("Reader", 0);
    Image& page = Fill("Page", canvas.GetObject(), Color::White());
    page.material = std::make_shared<Material>("Text Layer");
    // The world rectangle x -0.25..0.25, y -0.5..0.5: the middle of the screen.
    page.material->SetVector(Material::kClipRect, {-0.25f, -0.5f, 0.25f, 0.5f});

    const SurfacePtr frame = Frame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Near(AtCanvas(*frame, {540, 960}), kWhite));
    EXPECT_TRUE(Near(AtCanvas(*frame, {540, 960 + 480 - 30}), kWhite));
    EXPECT_TRUE(Near(AtCanvas(*frame, {540, 960 + 480 + 30}), kBackground));
    EXPECT_TRUE(Near(AtCanvas(*frame, {100, 960}), kBackground));

    // The material fades the page with it.
    page.material->SetColor({1, 1, 1, 0.5f});
    EXPECT_TRUE(Near(AtCanvas(*Frame(), {540, 960}), {128, 128, 128, 255}));

    // Pointers hit the page only where it is drawn (the raycaster works on the reference screen).
    std::vector<RaycastResult> hits;
    canvas.GetComponent<GraphicRaycaster>()->Raycast({540, 960}, hits);
    EXPECT_EQ(hits.size(), 1u);
    hits.clear();
    canvas.GetComponent<GraphicRaycaster>()->Raycast({100, 960}, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(CanvasDrawTest, ASpriteStretchesOverItsImageTheRightWayUp) {
    // Upper-left red, lower-left green, right half blue.
    AddArt("card",
           "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
           "<rect width=\"50\" height=\"50\" fill=\"#ff0000\"/>"
           "<rect y=\"50\" width=\"50\" height=\"50\" fill=\"#00ff00\"/>"
           "<rect x=\"50\" width=\"50\" height=\"100\" fill=\"#0000ff\"/></svg>");
    Canvas& canvas = MakeCanvas("Menu", 0);
    Image& card = Square("Card", canvas.GetObject(), 800, Color::White());
    card.SetSprite("card");
    card.GetComponent<RectTransform>()->sizeDelta = {800, 400};  // stretched twice as wide
    const SurfacePtr frame = Frame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Near(AtCanvas(*frame, {540 - 300, 960 + 150}), kRed));
    EXPECT_TRUE(Near(AtCanvas(*frame, {540 - 300, 960 - 150}), kGreen));
    EXPECT_TRUE(Near(AtCanvas(*frame, {540 + 300, 960 - 150}), kBlue));
    EXPECT_TRUE(Near(AtCanvas(*frame, {540 - 300, 960 + 250}), kBackground));

    // Kept in shape: a 400 x 400 picture in the middle of the 800 x 400 rectangle.
    card.preserveAspect = true;
    const SurfacePtr fitted = Frame();
    EXPECT_TRUE(Near(AtCanvas(*fitted, {540 - 300, 960}), kBackground));
    EXPECT_TRUE(Near(AtCanvas(*fitted, {540 - 100, 960 + 100}), kRed));
    EXPECT_TRUE(Near(AtCanvas(*fitted, {540 + 100, 960 - 100}), kBlue));
}

TEST_F(CanvasDrawTest, TextDrawsInsideItsRectangleAndCanFitItsHeight) {
    if (!FontLibrary().HasAnyFont()) GTEST_SKIP() << "no font on this machine";
    Canvas& canvas = MakeCanvas("Story", 0);
    Object& box = Panel("Page", canvas.GetObject(), {0.5f, 1}, {0.5f, 1}, {600, 100}, {0, -300});
    box.GetComponent<RectTransform>()->pivot = {0.5f, 1};
    Text& text = box.AddComponent<Text>();
    text.language = Language::English;
    text.text = "The wind carries the Tengu over the snow\nto the shrine";
    text.fontSize = 80;
    text.fitHeight = true;

    Frame();
    const UiRect fitted = box.GetComponent<RectTransform>()->CanvasRect();
    EXPECT_GT(fitted.height, 3 * 80);                    // wrapped to several lines, plus the line after "\n"
    EXPECT_NEAR(fitted.y + fitted.height, 1620, 1e-3f);  // grown downwards from its top

    const SurfacePtr frame = Frame();
    ASSERT_TRUE(frame);
    int inside = 0, outside = 0;
    for (int y = 0; y < frame->h; ++y) {
        for (int x = 0; x < frame->w; ++x) {
            if (Near(PixelAt(*frame, x, y), kBackground, 40)) continue;
            const Vec2 p{(x + 0.5f) * 10, 1920 - (y + 0.5f) * 10};
            const bool in = p.x >= fitted.x - 10 && p.x <= fitted.x + fitted.width + 10 &&
                            p.y >= fitted.y - 10 && p.y <= fitted.y + fitted.height + 10;
            (in ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

class WideCanvasDrawTest : public CanvasDrawTest {
protected:
    WideCanvasDrawTest() : CanvasDrawTest(192, 192) {}
};

TEST_F(WideCanvasDrawTest, CanvasesStayInsideTheLetterboxedViewport) {
    // The 9:16 view is 108 pixels wide, from x = 42 to 150.
    Canvas& canvas = MakeCanvas("Menu", 0);
    Fill("Back", canvas.GetObject(), Color::White());
    Square("Card", canvas.GetObject(), 400, {1, 0, 0, 1}, {700, 0});  // reaches past the right edge
    const SurfacePtr frame = Frame();
    ASSERT_TRUE(frame);
    const Rgba ink{static_cast<int>(std::lround(RenderSystem::kLetterboxInk.r * 255)),
                   static_cast<int>(std::lround(RenderSystem::kLetterboxInk.g * 255)),
                   static_cast<int>(std::lround(RenderSystem::kLetterboxInk.b * 255)), 255};
    EXPECT_TRUE(Near(PixelAt(*frame, 20, 96), ink));
    EXPECT_TRUE(Near(PixelAt(*frame, 44, 96), kWhite));
    EXPECT_TRUE(Near(PixelAt(*frame, 148, 96), kRed));
    EXPECT_TRUE(Near(PixelAt(*frame, 160, 96), ink));
}

}  // namespace
