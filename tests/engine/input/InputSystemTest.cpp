/*
 * Feeds hand-made SDL events or scripted gestures to a world, ticks it, and checks what the Input
 * queries say for that frame. The InputSystem turns mouse and finger events into one list of
 * touches, with positions in pixels from the bottom-left. A touch begins, moves or rests, ends or
 * is cancelled, and is gone from the list one frame after that. Scripted fingers appear in the
 * same list and drive the mouse in the same way. One test runs without an InputSystem to show what
 * the queries then return.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_touch.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// x and y are fractions of the window, counted from the top-left. The default device stands for a
// touch screen; SDL_MOUSE_TOUCHID marks a finger that SDL made from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// x and y are in window points with y down, not in pixels. Passing SDL_TOUCH_MOUSEID as `which`
// marks a press that SDL made from a finger.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL_Event is a union, so a motion event must fill e.motion; the fields of e.button do not lie at
// the same places.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

class InputSystemTest : public testing::Test {
protected:
    InputSystemTest() : input(world.AddSystem<InputSystem>()) {}
    void Frame() { world.Tick(kFrame); }
    // Gives the phases in list order, so one comparison checks both how many touches there are and
    // what state each is in.
    std::vector<TouchPhase> PhaseList() const {
        std::vector<TouchPhase> out;
        for (const Touch& t : input.Touches()) out.push_back(t.phase);
        return out;
    }

    // Declared before `input`, which is bound to a system that the world owns.
    World world;
    InputSystem& input;
};

using Phases = std::vector<TouchPhase>;

TEST_F(InputSystemTest, MouseActsAsOneFingerWithPositionsInPixelsFromTheBottomLeft) {
    world.display.Set(2160, 3840, 2);  // a high-DPI window of 1080x1920 points
    Input::HandleEvent(world, MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    Frame();
    ASSERT_EQ(Input::TouchCount(world), 1);
    Touch t = Input::GetTouch(world, 0);
    EXPECT_TRUE(t.fromMouse);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    // The scale of 2 turns the point (100, 200) into pixel (200, 400), and flipping y gives 3840 -
    // 400 = 3440.
    EXPECT_EQ(t.position, (Vec2{200, 3440}));
    EXPECT_EQ(Input::MousePosition(world), (Vec2{200, 3440}));
    EXPECT_TRUE(Input::GetMouseButtonDown(world, kMouseLeft));
    EXPECT_TRUE(Input::GetMouseButton(world, kMouseLeft));

    Input::HandleEvent(world, MouseMotion(110, 190));
    Frame();
    t = Input::GetTouch(world, 0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    // The new point (110, 190) is pixel (220, 3460), which is 20 right of and 20 above the last
    // one.
    EXPECT_EQ(t.deltaPosition, (Vec2{20, 20}));
    EXPECT_FALSE(Input::GetMouseButtonDown(world, kMouseLeft));

    // With no new event the touch stays in the list, but it rests and its delta goes back to zero.
    Frame();
    EXPECT_EQ(PhaseList(), (Phases{TouchPhase::Stationary}));
    EXPECT_EQ(Input::GetTouch(world, 0).deltaPosition, (Vec2{0, 0}));

    Input::HandleEvent(world, MouseButton(SDL_MOUSEBUTTONUP, 110, 190));
    Frame();
    EXPECT_EQ(PhaseList(), (Phases{TouchPhase::Ended}));
    EXPECT_TRUE(Input::GetMouseButtonUp(world, kMouseLeft));
    // On the release frame the button already reads as not held, while the touch is still listed
    // as ended.
    EXPECT_FALSE(Input::GetMouseButton(world, kMouseLeft));
    Frame();
    EXPECT_EQ(Input::TouchCount(world), 0) << "an ended touch is gone the frame after";
    EXPECT_FALSE(Input::GetMouseButtonUp(world, kMouseLeft));
}

TEST_F(InputSystemTest, OtherMouseButtonsAreNoFinger) {
    Input::HandleEvent(world, MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT));
    Frame();
    EXPECT_EQ(Input::TouchCount(world), 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(world, kMouseRight));
    EXPECT_FALSE(Input::GetMouseButton(world, kMouseLeft));
}

TEST_F(InputSystemTest, TranslationsBetweenTouchAndMouseAreNotCountedTwice) {
    world.display.Set(1080, 1920);
    // A finger, with the mouse events SDL makes from it.
    Input::HandleEvent(world, Finger(SDL_FINGERDOWN, 42, 0.5f, 0.25f));
    Input::HandleEvent(world, MouseMotion(540, 480, SDL_TOUCH_MOUSEID));
    Input::HandleEvent(world, MouseButton(SDL_MOUSEBUTTONDOWN, 540, 480, SDL_TOUCH_MOUSEID));
    Frame();
    ASSERT_EQ(Input::TouchCount(world), 1);
    EXPECT_FALSE(Input::GetTouch(world, 0).fromMouse);
    // 0.25 of the height from the top is 480 pixels, so from the bottom it is 1920 - 480 = 1440.
    EXPECT_EQ(Input::GetTouch(world, 0).position, (Vec2{540, 1440}));
    // The first finger drives the mouse, once.
    EXPECT_TRUE(Input::GetMouseButtonDown(world, kMouseLeft));
    EXPECT_EQ(Input::MousePosition(world), (Vec2{540, 1440}));

    Input::HandleEvent(world, Finger(SDL_FINGERMOTION, 42, 0.25f, 0.5f));
    Input::HandleEvent(world, MouseButton(SDL_MOUSEBUTTONUP, 270, 960, SDL_TOUCH_MOUSEID));
    Frame();
    EXPECT_EQ(Input::GetTouch(world, 0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::MousePosition(world), (Vec2{270, 960}));
    EXPECT_TRUE(Input::GetMouseButton(world, kMouseLeft))
        << "the mouse-up SDL made from the finger is ignored";

    Input::HandleEvent(world, Finger(SDL_FINGERUP, 42, 0.25f, 0.5f));
    Frame();
    EXPECT_EQ(PhaseList(), (Phases{TouchPhase::Ended}));
    EXPECT_TRUE(Input::GetMouseButtonUp(world, kMouseLeft));
    Frame();

    // A real mouse, with the touch events SDL makes from it.
    Input::HandleEvent(world, MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    // SDL_MOUSE_TOUCHID marks this finger as a copy of the mouse press above, so it must not add a
    // second touch.
    Input::HandleEvent(world, Finger(SDL_FINGERDOWN, 0, 0.01f, 0.01f, SDL_MOUSE_TOUCHID));
    Frame();
    ASSERT_EQ(Input::TouchCount(world), 1);
    EXPECT_TRUE(Input::GetTouch(world, 0).fromMouse);
}

TEST_F(InputSystemTest, MouseIsNoFingerWhileATouchIsDown) {
    // Otherwise the finger would already hold the left button, and the last check could not tell
    // the mouse's own press from it.
    input.simulateMouseWithTouches = false;
    Input::HandleEvent(world, Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    Frame();
    Input::HandleEvent(world, MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    Frame();
    EXPECT_EQ(Input::TouchCount(world), 1);
    EXPECT_FALSE(Input::GetTouch(world, 0).fromMouse);
    EXPECT_TRUE(Input::GetMouseButtonDown(world, kMouseLeft)) << "the button itself still counts";
}

TEST_F(InputSystemTest, PressAndReleaseInOneFrameAreSeenOnTwoFrames) {
    // The whole tap arrives before a single tick. If all of it took effect at once, code that
    // looks once a frame would miss the press, so the release is held back: Began on the first
    // frame, Ended on the second. The motion in between does not show as Moved, and the right
    // button is spread over two frames in the same way.
    Input::HandleEvent(world, Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
    Input::HandleEvent(world, Finger(SDL_FINGERMOTION, 9, 0.6f, 0.5f));
    Input::HandleEvent(world, Finger(SDL_FINGERUP, 9, 0.6f, 0.5f));
    Input::HandleEvent(world, MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT));
    Input::HandleEvent(world, MouseButton(SDL_MOUSEBUTTONUP, 10, 10, 0, SDL_BUTTON_RIGHT));
    Frame();
    EXPECT_EQ(PhaseList(), (Phases{TouchPhase::Began}));
    EXPECT_TRUE(Input::GetMouseButtonDown(world, kMouseRight));
    EXPECT_FALSE(Input::GetMouseButtonUp(world, kMouseRight));
    Frame();
    EXPECT_EQ(PhaseList(), (Phases{TouchPhase::Ended}));
    EXPECT_TRUE(Input::GetMouseButtonUp(world, kMouseRight));
    Frame();
    EXPECT_EQ(Input::TouchCount(world), 0);
}

TEST_F(InputSystemTest, FingerIdsAreTheLowestFreeAndListOrderIsPressOrder) {
    Input::HandleEvent(world, Finger(SDL_FINGERDOWN, 1001, 0.1f, 0.1f));
    Input::HandleEvent(world, Finger(SDL_FINGERDOWN, 1002, 0.2f, 0.2f));
    Frame();
    Input::HandleEvent(world, Finger(SDL_FINGERUP, 1001, 0.1f, 0.1f));
    // 1003 goes down in the frame in which 1001 ends. Id 0 is not free yet and 1002 holds id 1, so
    // it gets 2.
    Input::HandleEvent(world, Finger(SDL_FINGERDOWN, 1003, 0.3f, 0.3f));
    Frame();
    ASSERT_EQ(Input::TouchCount(world), 3);
    EXPECT_EQ(Input::GetTouch(world, 2).fingerId, 2) << "id 0 is still listed (ended) this frame";
    // This frame drops the ended touch of 1001 and so frees id 0 for 1004.
    Frame();
    Input::HandleEvent(world, Finger(SDL_FINGERDOWN, 1004, 0.4f, 0.4f));
    Frame();
    ASSERT_EQ(Input::TouchCount(world), 3);
    // The list runs in press order, not by id: 1002 has id 1, 1003 has id 2, and 1004 comes last
    // with the reused id 0.
    EXPECT_EQ(Input::GetTouch(world, 0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(world, 1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(world, 2).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(world, 7).fingerId, -1) << "out of range reads as no touch";
}

TEST_F(InputSystemTest, GoingToTheBackgroundCancelsEveryTouch) {
    Input::HandleEvent(world, Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f));
    Input::HandleEvent(world, Finger(SDL_FINGERDOWN, 2, 0.2f, 0.2f));
    Frame();
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    Input::HandleEvent(world, e);
    Frame();
    EXPECT_EQ(PhaseList(), (Phases{TouchPhase::Canceled, TouchPhase::Canceled}));
    // The first finger was holding the left button, so cancelling it has to release the button as
    // well, or it would stay down with no finger left to lift.
    EXPECT_TRUE(Input::GetMouseButtonUp(world, kMouseLeft));
    Frame();
    EXPECT_EQ(Input::TouchCount(world), 0);
}

TEST(InputWithoutSystem, ReadsAsNothingPressedOnAReferenceScreen) {
    World world;
    EXPECT_EQ(Input::TouchCount(world), 0);
    EXPECT_FALSE(Input::GetMouseButton(world, kMouseLeft));
    EXPECT_EQ(Input::ScreenWidth(world), 1080);
    EXPECT_EQ(Input::ScreenHeight(world), 1920);
    SDL_Event e = Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Input::HandleEvent(world, e);  // dropped, not a crash
}

// --- Scripted input ------------------------------------------------------------------------------

TEST_F(InputSystemTest, TwoScriptedFingersMoveAtOnceAlongTheirPaths) {
    InputScript& script = input.Script();
    // Press returns a handle for steering that finger. Both presses fall on the first frame, and
    // each finger then follows its own steps, whatever the order of the calls.
    const int a = script.Press(InputPoint::Screen({100, 100}));
    const int b = script.Press(InputPoint::Screen({500, 500}));
    // 30 pixels over 3 frames is 10 a frame; the release follows on the frame after the last move.
    script.MoveTo(a, InputPoint::Screen({130, 100}), 3).Release(a);
    // The frames are shared out by distance along the path: 100 up and 100 right make 200 pixels,
    // so 50 a frame. The corner at (500, 600) is reached on the second move.
    script.MoveAlong(b, {InputPoint::Screen({500, 600}), InputPoint::Screen({600, 600})}, 4).Release(b);

    struct Expected {
        Phases phases;
        Vec2 a, b;
    };
    const std::vector<Expected> frames = {
        {{TouchPhase::Began, TouchPhase::Began}, {100, 100}, {500, 500}},
        {{TouchPhase::Moved, TouchPhase::Moved}, {110, 100}, {500, 550}},
        {{TouchPhase::Moved, TouchPhase::Moved}, {120, 100}, {500, 600}},
        {{TouchPhase::Moved, TouchPhase::Moved}, {130, 100}, {550, 600}},
        {{TouchPhase::Ended, TouchPhase::Moved}, {130, 100}, {600, 600}},
        {{TouchPhase::Ended}, {}, {600, 600}},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        Frame();
        // Stops the test on a mismatch, as the lookups below rely on the expected number of
        // touches.
        ASSERT_EQ(PhaseList(), frames[i].phases);
        // b presses second and is released last, so it is the last entry in every frame of the
        // table.
        const Touch last = Input::GetTouch(world, Input::TouchCount(world) - 1);
        EXPECT_EQ(last.position, frames[i].b);
        // In the final row a's touch is gone, so the empty position there is not compared.
        if (Input::TouchCount(world) == 2) {
            EXPECT_EQ(Input::GetTouch(world, 0).position, frames[i].a);
            EXPECT_EQ(Input::GetTouch(world, 0).fingerId, 0);
            EXPECT_EQ(Input::GetTouch(world, 1).fingerId, 1);
        }
    }
    // The script is idle as soon as its last release has been played, while the ended touch is
    // still listed for this frame.
    EXPECT_TRUE(script.Idle());
    Frame();
    EXPECT_EQ(Input::TouchCount(world), 0);
}

TEST_F(InputSystemTest, ScriptedTapAtAWorldPointGoesThroughTheMainCamera) {
    Scene& scene = world.CreateScene("Test");
    Object& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.tag = Camera::kMainCameraTag;
    cameraObject.transform.SetPosition({0, 0, -10});
    cameraObject.AddComponent<Camera>();

    input.Script().Tap(InputPoint::World({1, 2}));
    Frame();
    ASSERT_EQ(Input::TouchCount(world), 1);
    // The camera looks at the origin, which falls on the screen centre (540, 960). The view is 20
    // units high, so 1920 / 20 gives the scale.
    EXPECT_EQ(Input::GetTouch(world, 0).position, (Vec2{540 + 96, 960 + 192}));  // 96 pixels per unit
    EXPECT_TRUE(Input::GetMouseButtonDown(world, kMouseLeft))
        << "scripted touches drive the mouse like real ones";
    // A tap takes two frames: pressed on the first, released on the second.
    Frame();
    EXPECT_EQ(PhaseList(), (Phases{TouchPhase::Ended}));
    EXPECT_TRUE(world.Errors().empty());
}

TEST_F(InputSystemTest, AWorldPointWithoutAMainCameraIsAnError) {
    // Without a main camera a world point has no place on the screen. The failure shows up in the
    // world's error list, with the missing tag in its text.
    input.Script().Tap(InputPoint::World({1, 2}));
    Frame();
    ASSERT_EQ(world.Errors().size(), 1u);
    EXPECT_NE(world.Errors()[0].find("MainCamera"), std::string::npos);
}

}  // namespace
