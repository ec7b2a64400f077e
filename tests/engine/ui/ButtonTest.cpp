/*
 * Drives a Button with scripted taps and presses, and reads the outcome from a MenuRecorder that
 * logs the calls it receives. The fixture stores a call to that recorder in the button's onClick,
 * so a click travels from the input script through the raycasters to the button and ends as a line
 * in the recorder's list. The last test adds a second way for a press to go: past the canvases to
 * a collider seen by the main camera, where WorldProp counts it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Physics2DRaycaster.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui_testing;

namespace {

// Counts presses that reach the world below the interface.
class WorldProp : public Component, public PointerDownHandler {
public:
    int presses = 0;
    void OnPointerDown(PointerEvent&) override { ++presses; }
};

class ButtonTest : public UiWorld {
protected:
    ButtonTest() {
        menu = &scene.CreateObject("Menu").AddComponent<MenuRecorder>();
        // The right arrow: a 200 x 100 button right of the centre, at screen x 740..940, y 910..1010.
        arrow = &ImagePanel("Right", Centred({200, 100}, {300, 0}));
        button = &arrow->GetObject().AddComponent<Button>();
        // A stored call names its target object, component type, method and argument as data. The
        // recorder logs method and argument together, here as "TouchButtonRL Right".
        button->onClick.calls.push_back(
            {menu->GetObject().Ref(), "MenuRecorder", "TouchButtonRL", std::string("Right")});
    }

    MenuRecorder* menu = nullptr;
    // Borrowed from the object that holds it; it must not be used after a test destroys the image.
    Image* arrow = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonTest, PressAndReleaseOnTheButtonCallsItsEventWithItsArgument) {
    int listened = 0;
    button->onClick.AddListener([&] { ++listened; });
    input.Script().Tap(At(840, 960));
    Play();
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"TouchButtonRL Right"}));
    EXPECT_EQ(listened, 1);

    // Pressed on the button, released beside it: no click. Pressed beside it: nothing.
    const int finger = input.Script().Press(At(840, 960));
    // The finger ends 140 pixels left of the button's edge at x 740, so press and release fall on
    // different places.
    input.Script().MoveTo(finger, At(600, 960), 3).Release(finger);
    input.Script().Tap(At(100, 100), 8);
    Play();
    // The recorder's list is never cleared here, so 1 is still the first tap.
    EXPECT_EQ(menu->calls.size(), 1u);
}

TEST_F(ButtonTest, HeldButtonIsTintedAndANonInteractableOneDoesNotClick) {
    const int finger = input.Script().Press(At(840, 960));
    input.Script().Hold(finger, 2);
    // Runs just two frames instead of playing the script out, so the colour is read while the
    // finger is still down.
    Frames(2);
    EXPECT_EQ(arrow->DrawColor(), button->pressedColor);
    input.Script().Release(finger);
    Play();
    EXPECT_EQ(arrow->DrawColor(), Color::White());

    button->SetInteractable(false);
    input.Script().Tap(At(840, 960));
    Play();
    // The one call comes from the held press released on the button above; the tap on the disabled
    // button adds none.
    EXPECT_EQ(menu->calls.size(), 1u);
    EXPECT_EQ(arrow->DrawColor(), button->disabledColor);

    // It tints the first graphic of its object: once that one is gone, the one put in its place.
    Object& object = arrow->GetObject();
    // Only the image goes. Its object was fetched beforehand because the object and its button are
    // still needed afterwards.
    world.Destroy(*arrow);
    Frames(1);
    Image& replaced = object.AddComponent<Image>();
    Frames(1);
    EXPECT_EQ(replaced.DrawColor(), button->disabledColor);
}

TEST_F(ButtonTest, AHigherCanvasCoversTheButtonAndASwitchedOffRaycasterLetsThePressThroughToTheWorld) {
    world.AddSystem<Physics2D>();
    Object& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.tag = Camera::kMainCameraTag;
    cameraObject.transform.SetPosition({0, 0, -10});
    Camera& camera = cameraObject.AddComponent<Camera>();
    cameraObject.AddComponent<Physics2DRaycaster>();
    Object& prop = scene.CreateObject("Wind");
    // Puts the prop under the same screen point as the button's centre, so one tap can land on
    // cover, button or prop. The camera must already be in position, as the conversion depends on
    // it.
    prop.transform.SetPosition(camera.ScreenToWorldPoint({840, 960, 0}));
    prop.AddComponent<BoxCollider2D>().SetSize({2, 2});
    auto& windProp = prop.AddComponent<WorldProp>();

    // The transition cover: a canvas of a higher order, though first in the hierarchy.
    Object& coverObject = scene.CreateObject("Cover");
    coverObject.transform.SetSiblingIndex(0);
    coverObject.AddComponent<Canvas>().sortingOrder = 100;
    auto& coverRaycaster = coverObject.AddComponent<GraphicRaycaster>();
    Object& veil = scene.CreateObject("Veil");
    veil.transform.SetParent(&coverObject.transform, false);
    veil.AddComponent<Image>().color = Color::Black();  // no RectTransform: fills the cover

    struct Case {
        const char* what;
        bool coverShown, coverRaycaster, menuRaycaster;
        std::size_t clicks;  // so far
        int worldPresses;    // so far
    };
    // The counts are running totals, so the order of the rows matters: the second row adds the
    // only click, the third the only world press. The second also shows that a press taken by the
    // button does not reach the prop behind it.
    const std::vector<Case> cases = {
        {"the cover takes the press", true, true, true, 0, 0},
        {"a cover whose raycaster is off lets the button click", true, false, true, 1, 0},
        {"the menu's raycaster off: the world gets the press", false, false, false, 1, 1},
        {"the cover blocks the world too", true, true, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three switches are set on each pass, so no row inherits a setting from the one
        // before.
        veil.SetActive(c.coverShown);
        coverRaycaster.SetEnabled(c.coverRaycaster);
        raycaster->SetEnabled(c.menuRaycaster);
        input.Script().Tap(At(840, 960));
        Play();
        EXPECT_EQ(menu->calls.size(), c.clicks);
        EXPECT_EQ(windProp.presses, c.worldPresses);
    }
}

}  // namespace
