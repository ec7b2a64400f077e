/*
 * Checks where a RectTransform ends up, in canvas units and in screen pixels, for given anchors,
 * pivot, size and position. Canvas rectangles are measured on a 1080 x 1920 reference with y
 * pointing up, and screen rectangles follow from them by the scale and offset of the letterboxed
 * view. Later tests pass through the transform instead: a parent's scale and rotation, a tween of
 * local x, and a world position set by code must all show up in the same rectangles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui_testing;

namespace {

class RectTransformTest : public UiWorld {};

// The position is the lower-left corner. Each side is checked on its own, so a failure shows all
// the values that are off.
void ExpectRect(const UiRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(RectTransformTest, RectanglesFollowAnchorsPivotAndPositionOnEveryScreenShape) {
    struct Case {
        const char* what;
        Layout layout;
        UiRect canvasRect;  // the same on every screen
    };
    // A layout lists lower anchor, upper anchor, pivot, size delta and position. The size delta
    // adds to the span between the anchors: with margins, 1080 - 100 = 980 wide. For the top-right
    // button, the anchor (1080, 1920) moved by (-40, -40) puts the pivot, its upper-right corner,
    // at (1040, 1880); taking off 200 x 100 gives (840, 1780).
    const std::vector<Case> cases = {
        {"stretched over the canvas", Stretched(), {0, 0, 1080, 1920}},
        {"stretched with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200}, {}}, {50, 100, 980, 1720}},
        {"centred panel", Centred({600, 400}), {240, 760, 600, 400}},
        {"centred panel moved up", Centred({600, 400}, {0, 300}), {240, 1060, 600, 400}},
        {"top-right corner button", {{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-40, -40}}, {840, 1780, 200, 100}},
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}}, {10, 20, 100, 50}},
        {"pivot at the upper-left corner",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {200, 100}, {}},
         {540, 860, 200, 100}},
        {"bar along the top", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 150}, {}}, {0, 1770, 1080, 150}},
    };
    struct Shape {
        int width, height;
        ScreenRect view;  // the letterboxed canvas on that screen
    };
    // The view is the largest 9:16 area, centred. At 540 x 1200 it is 960 high, leaving (1200 -
    // 960) / 2 = 120 below; at 1440 x 1920 it is 1080 wide, leaving 180 on the left.
    const std::vector<Shape> shapes = {
        {540, 1200, {0, 120, 540, 960}},     // taller than 9:16: bars above and below, half size
        {1440, 1920, {180, 0, 1080, 1920}},  // wider: bars left and right
    };
    for (const Shape& shape : shapes) {
        world.display.Set(shape.width, shape.height);
        const float scale = shape.view.width / 1080;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " on " + std::to_string(shape.width) + "x" +
                         std::to_string(shape.height));
            Object& o = Panel(c.what, c.layout);
            const auto& rect = *o.GetComponent<RectTransform>();
            // Read with no frame run since the display changed or the panel was made, so the
            // rectangle must be right on demand.
            const UiRect r = rect.CanvasRect();
            ExpectRect(r, c.canvasRect.x, c.canvasRect.y, c.canvasRect.width, c.canvasRect.height);
            // On the 540 x 1200 screen the bottom-left case, (10, 20) and 100 x 50, becomes x 5, y
            // 120 + 10 = 130 and 50 x 25 pixels.
            const ScreenRect s = rect.GetScreenRect();
            ExpectRect({s.x, s.y, s.width, s.height}, shape.view.x + r.x * scale, shape.view.y + r.y * scale,
                       r.width * scale, r.height * scale);
            world.DestroyImmediate(o);
        }
    }
}

TEST_F(RectTransformTest, ChildrenLayOutInTheirParentsTurnedAndScaledRectangle) {
    Object& panel = Panel("Panel", Centred({400, 200}, {100, 0}));
    // Anchored along the bottom edge of the panel, which covers x 440..840, y 860..1060. The width
    // is 400 - 20 = 380, and the pivot sits at (640, 870), so the left side is at 640 - 190 = 450.
    Object& child = Panel("Child", {{0, 0}, {1, 0}, {0.5f, 0}, {-20, 50}, {0, 10}}, &panel);
    ExpectRect(child.GetComponent<RectTransform>()->CanvasRect(), 450, 870, 380, 50);

    // Half size about the panel's pivot (the canvas centre moved right by 100).
    panel.transform.SetLocalScale({0.5f, 0.5f, 1});
    // Distances from the pivot (640, 960) halve: the left side goes from -190 to -95, the bottom
    // from -90 to -45.
    ExpectRect(child.GetComponent<RectTransform>()->CanvasRect(), 545, 915, 190, 25);

    // A quarter turn: the bottom edge becomes the right edge.
    panel.transform.SetLocalScale({1, 1, 1});
    panel.transform.SetLocalRotation(90);
    // The child lay 40 to 90 below the pivot and now lies 40 to 90 right of it, so x starts at 640
    // + 40 = 680. Width and height trade places because the result is measured along the canvas
    // axes.
    ExpectRect(child.GetComponent<RectTransform>()->CanvasRect(), 680, 770, 50, 380);
    // The rectangle in its own units does not turn.
    ExpectRect(child.GetComponent<RectTransform>()->Rect(), -190, 0, 380, 50);
}

TEST_F(RectTransformTest, SliderCardsFollowATweenOfTheSlidersLocalX) {
    world.AddSystem<TweenSystem>(world);
    // A slider without size still works as a parent: the cards anchor to its centre and bring
    // their own sizes.
    Object& slider = Panel("Slider", Centred({0, 0}));
    std::vector<Object*> cards;
    for (int i = 0; i < 3; ++i) {
        cards.push_back(&Panel("Card " + std::to_string(i), Centred({800, 1200}, {1000.0f * i, 0}), &slider));
    }
    cards[0]->transform.SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(cards[0]->GetComponent<RectTransform>()->CanvasRect(), 340, 660, 400, 600);
    ExpectRect(cards[1]->GetComponent<RectTransform>()->CanvasRect(), 1140, 360, 800, 1200);

    Tweens::MoveLocalX(world, slider.transform, -1000, 0.5f).SetEase(Ease::OutQuart);
    // Enough frames to outlast the half-second tween, so the end values do not depend on the
    // easing.
    Frames(40);
    // The tween writes local x, yet the anchored position has to agree. With anchors and pivots
    // centred, the two are the same number.
    EXPECT_FLOAT_EQ(slider.GetComponent<RectTransform>()->AnchoredPosition().x, -1000);
    ExpectRect(cards[1]->GetComponent<RectTransform>()->CanvasRect(), 140, 360, 800, 1200);
    ExpectRect(cards[2]->GetComponent<RectTransform>()->CanvasRect(), 1140, 360, 800, 1200);
}

TEST_F(RectTransformTest, AWorldDeltaAddedToAnInterfaceObjectMovesItAsFarOnScreen) {
    world.display.Set(540, 1200);
    Object& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.tag = Camera::kMainCameraTag;
    // Away from the origin, so a canvas that did not follow the camera would give wrong positions.
    cameraObject.transform.SetPosition({3, -2, -10});
    Camera& camera = cameraObject.AddComponent<Camera>();
    Frames(1);  // the canvas takes the camera's place and scale

    // A finger moving 90 pixels to the right, in world units, added to the slider's world position.
    Object& slider = Panel("Slider", Centred({200, 200}));
    const ScreenRect before = slider.GetComponent<RectTransform>()->GetScreenRect();
    const Vec3 from = camera.ScreenToWorldPoint({100, 500, 0});
    const Vec3 to = camera.ScreenToWorldPoint({190, 500, 0});
    // Only the difference between the two points counts, not where the finger started. At half
    // scale the 90 pixels are 180 canvas units.
    slider.transform.SetPosition(slider.transform.Position() + Vec3{to.x - from.x, 0, 0});
    const ScreenRect after = slider.GetComponent<RectTransform>()->GetScreenRect();
    EXPECT_NEAR(after.x - before.x, 90, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    // A centred object's world position is where the camera shows it.
    EXPECT_NEAR(camera.WorldToScreenPoint(slider.transform.Position()).x, after.Center().x, 1e-2f);
}

TEST_F(RectTransformTest, SetSizeKeepsTheAnchors) {
    Object& bar = Panel("Bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 150}, {}});
    auto& rect = *bar.GetComponent<RectTransform>();
    rect.SetSize({1000, 300});
    // The anchors already span 1080 across, so a width of 1000 is stored as -80. Vertically they
    // coincide, so the height is stored as it is. The top-centre pivot stays put, and the bar
    // grows downwards to y 1920 - 300 = 1620.
    EXPECT_EQ(rect.sizeDelta, (Vec2{-80, 300}));
    ExpectRect(rect.CanvasRect(), 40, 1620, 1000, 300);
}

}  // namespace
