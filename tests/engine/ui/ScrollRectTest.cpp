#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include <vector>

#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui_testing;

namespace {

// A story page: a 600 x 800 view in the middle of the screen (x 240..840, y 560..1360) showing a
// 2400 high content from its top, so the content's y runs from 0 (top shown) to 1600 (bottom).
class ScrollRectTest : public UiWorld {
protected:
    ScrollRectTest() {
        view = &ImagePanel("Scroll View", Centred({600, 800})).GetObject();
        scroll = &view->AddComponent<ScrollRect>();
        page = Page("Page", 2400);
        scroll->content = page->Ref<RectTransform>();
    }

    RectTransform* Page(const std::string& name, float height) {
        Object& o = Panel(name, {{0, 1}, {1, 1}, {0.5f, 1}, {0, height}, {}}, view);
        return o.GetComponent<RectTransform>();
    }
    float Y() const { return page->AnchoredPosition().y; }
    /// The content's y after each of `n` frames.
    std::vector<float> Track(int n) {
        std::vector<float> ys;
        for (int i = 0; i < n; ++i) {
            world.Tick(1.0f / 60);
            ys.push_back(Y());
        }
        return ys;
    }

    Object* view = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* page = nullptr;
};

TEST_F(ScrollRectTest, ContentFollowsTheDragGlidesOnSlowingDownAndStopsAtEitherEnd) {
    // A steady drag up by 300 pixels over 10 frames. The first 30 pixels cross the drag threshold.
    input.Script().Drag(At(540, 700), At(540, 1000), 10);
    Track(11);
    const float released = Y();
    EXPECT_NEAR(released, 270, 1);

    // Inertia: the content goes on moving up, more slowly each frame, and comes to rest.
    const std::vector<float> glide = Track(240);
    float step = 1e9f;
    for (std::size_t i = 1; i < 60; ++i) {
        const float now = glide[i] - glide[i - 1];
        EXPECT_GT(now, 0) << "frame " << i;
        EXPECT_LT(now, step + 1e-3f) << "frame " << i;
        step = now;
    }
    EXPECT_GT(glide.back(), released + 200);
    EXPECT_LT(glide.back(), 1600);
    EXPECT_EQ(scroll->Velocity(), (Vec2{0, 0}));

    // A hard flick up stops exactly at the bottom of the page, and a long drag down at its top.
    input.Script().Drag(At(540, 600), At(540, 1300), 5);
    for (float y : Track(180)) EXPECT_LE(y, 1600);
    EXPECT_FLOAT_EQ(Y(), 1600);
    EXPECT_EQ(scroll->Velocity(), (Vec2{0, 0}));
    input.Script().Drag(At(540, 1350), At(540, 0), 6);
    for (float y : Track(180)) EXPECT_GE(y, 0);
    EXPECT_FLOAT_EQ(Y(), 0);
    EXPECT_FLOAT_EQ(page->AnchoredPosition().x, 0);  // a vertical view never moves sideways
}

TEST_F(ScrollRectTest, ADragStartedOnAButtonScrollsInsteadOfClicking) {
    auto& menu = scene.CreateObject("Menu").AddComponent<MenuRecorder>();
    Image& link =
        ImagePanel("Link", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {400, 200}, {0, -50}}, &page->GetObject());
    auto& button = link.GetObject().AddComponent<Button>();
    button.onClick.calls.push_back(
        {menu.GetObject().Ref(), "MenuRecorder", "TouchButtonRL", std::string("Link")});

    input.Script().Tap(At(540, 1200));
    Play();
    EXPECT_EQ(menu.calls.size(), 1u);
    input.Script().Drag(At(540, 1200), At(540, 1300), 5);
    Play();
    EXPECT_EQ(menu.calls.size(), 1u);
    EXPECT_GT(Y(), 50);
}

TEST_F(ScrollRectTest, TheMouseWheelScrollsTheViewUnderThePointerOnly) {
    const auto mouseAt = [&](int x, int y) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = x;
        motion.motion.y = 1920 - y;  // SDL counts from the top
        input.Feed(motion);
    };
    const auto wheel = [&](float notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseY = notches;
        e.wheel.y = static_cast<int>(notches);
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        Ui::HandleEvent(world, e);
        Frames(1);
    };
    mouseAt(540, 960);
    wheel(-2);  // towards the user: further down the page
    EXPECT_FLOAT_EQ(Y(), 2 * scroll->scrollSensitivity);
    wheel(5);  // back up, held at the top
    EXPECT_FLOAT_EQ(Y(), 0);
    mouseAt(100, 100);
    wheel(-2);
    EXPECT_FLOAT_EQ(Y(), 0);
}

TEST_F(ScrollRectTest, SwappedContentStartsWhereCodePutsItAndDoesNotInheritTheGlide) {
    input.Script().Drag(At(540, 600), At(540, 1000), 5);
    Track(8);
    ASSERT_NE(scroll->Velocity().y, 0);
    const float oldPageStopped = Y();

    // Another chapter's text, shorter than the view, put at the top by code.
    RectTransform* shortPage = Page("Short Page", 500);
    page->GetObject().SetActive(false);
    scroll->SetContent(shortPage);
    shortPage->SetAnchoredPosition({0, 0});
    Track(30);
    EXPECT_FLOAT_EQ(shortPage->AnchoredPosition().y, 0);
    EXPECT_FLOAT_EQ(Y(), oldPageStopped);

    // Moved away by code, a page shorter than the view goes back to the top.
    shortPage->SetAnchoredPosition({0, 150});
    Track(1);
    EXPECT_FLOAT_EQ(shortPage->AnchoredPosition().y, 0);
}

}  // namespace
