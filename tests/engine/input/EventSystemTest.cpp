/*
 * Sends scripted and SDL pointer input through the InputSystem and EventSystem of a world and
 * compares the handler calls as lines of text. Boxes are screen rectangles listed on one of two
 * RectRaycasters, one for the interface and one for the world. Handlers write to gLog, which
 * points at the fixture's log. A line gives the handling object, the event, the object under the
 * pointer after '@' ('-' for none) and the pointer's number after '#'. A test places boxes, queues
 * input, then calls Play to run the frames and collect the lines.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_touch.h>

#include <string>
#include <utility>
#include <vector>

#include "PointerTestSupport.h"
#include "engine/input/EventSystem.h"
#include "engine/input/EventTrigger.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

using namespace engine;
using namespace engine::testing_support;

namespace {

class EventSystemTest : public testing::Test {
protected:
    EventSystemTest()
        : input(world.AddSystem<InputSystem>()),
          events(world.AddSystem<EventSystem>()),
          scene(world.CreateScene("Test")) {
        gLog = &log;
        // The world raycaster comes first in the hierarchy; the canvas must still be asked first.
        worldRaycaster = &scene.CreateObject("World Camera").AddComponent<RectRaycaster>();
        worldRaycaster->interface = false;
        raycaster = &scene.CreateObject("Canvas").AddComponent<RectRaycaster>();
    }
    // gLog outlives each test while the log it points to does not, so it is cleared before the
    // members are destroyed.
    ~EventSystemTest() override { gLog = nullptr; }

    // Lists the box on the canvas raycaster unless `on` names another. The hit area is `rect`
    // alone; the object's transform is not set from it.
    Object& Box(const std::string& name, ScreenRect rect, RectRaycaster* on = nullptr) {
        Object& o = scene.CreateObject(name);
        (on ? on : raycaster)->targets.emplace_back(o.Ref(), rect);
        return o;
    }
    Lines Play() {
        // The limit of 120 frames keeps a script that never becomes idle from hanging the test.
        for (int i = 0; i < 120 && !input.Script().Idle(); ++i) world.Tick(1.0f / 60);
        // When no script is queued, this is the only tick, and it delivers events passed to
        // HandleEvent beforehand.
        world.Tick(1.0f / 60);
        // Handing the lines over also empties the log, so a second Play in the same test starts
        // fresh.
        return std::exchange(log, {});
    }

    // Members are built in the order declared, and the references below are bound to things made
    // by the world, so it has to stay first.
    World world;
    InputSystem& input;
    EventSystem& events;
    Scene& scene;
    RectRaycaster* raycaster = nullptr;
    RectRaycaster* worldRaycaster = nullptr;
    Lines log;
};

InputPoint At(float x, float y) {
    return InputPoint::Screen({x, y});
}

TEST_F(EventSystemTest, PressTargetKeepsTheDragAndTheReleaseWhenThePointerLeavesIt) {
    Object& a = Box("A", {0, 0, 200, 200});
    a.AddComponent<PressRecorder>();
    a.AddComponent<DragRecorder>();
    Box("B", {500, 500, 200, 200}).AddComponent<PressRecorder>();

    input.Script().Drag(At(100, 100), At(600, 600), 4);  // through 225, 350, 475, 600
    // Each step moves 125 pixels on both axes. 225, 350 and 475 lie between A, which ends at 200,
    // and B, which starts at 500, so only the last step is over B. The release still goes to A,
    // before EndDrag, and there is no click.
    EXPECT_EQ(Play(), (Lines{"A.Down@A#0", "A.BeginDrag@-#0", "A.Drag@-#0", "A.Drag@-#0", "A.Drag@-#0",
                             "A.Drag@B#0", "A.Up@B#0", "A.EndDrag@B#0"}));
}

TEST_F(EventSystemTest, EventsGoToTheNearestAncestorThatHandlesThem) {
    // The empty rectangle keeps the pointer from hitting Parent itself, so its events can only
    // have come up from Child.
    Object& parent = Box("Parent", {0, 0, 0, 0});
    parent.AddComponent<PressRecorder>();
    Object& child = Box("Child", {0, 0, 200, 200});
    child.transform.SetParent(&parent.transform);
    Box("Other", {500, 500, 200, 200}).AddComponent<PressRecorder>();

    input.Script().Tap(At(100, 100));
    EXPECT_EQ(Play(), (Lines{"Parent.Down@Child#0", "Parent.Up@Child#0", "Parent.Click@Child#0"}));

    // Released over another object: the press target still gets the release, nobody the click.
    input.Script().Drag(At(100, 100), At(600, 600), 2);
    EXPECT_EQ(Play(), (Lines{"Parent.Down@Child#0", "Parent.Up@Other#0"}));
}

TEST_F(EventSystemTest, TriggerTakesOnlyTheEventsItHasCallsFor) {
    Object& list = Box("List", {0, 0, 0, 0});
    list.AddComponent<DragRecorder>();
    Object& item = Box("Item", {0, 0, 200, 200});
    item.transform.SetParent(&list.transform);
    // The trigger handles clicks only because onClick has a listener. It has none for dragging, so
    // drag events pass it by and reach List.
    auto& trigger = item.AddComponent<EventTrigger>();
    trigger.onClick.AddListener([] { gLog->push_back("Item.onClick"); });

    input.Script().Tap(At(100, 100));
    EXPECT_EQ(Play(), (Lines{"Item.onClick"}));

    // Dragging the item drags the list around it; the drag cancels the item's click.
    input.Script().Drag(At(100, 100), At(100, 160), 2);
    // Each step is 30 pixels, past the drag threshold, and the release is still over Item, so it
    // is the drag that keeps onClick silent.
    EXPECT_EQ(Play(), (Lines{"List.BeginDrag@Item#0", "List.Drag@Item#0", "List.Drag@Item#0",
                             "List.EndDrag@Item#0"}));
}

TEST_F(EventSystemTest, ShortMovesStayClicksAndDoNotBeginADrag) {
    Object& a = Box("A", {0, 0, 200, 200});
    a.AddComponent<PressRecorder>();
    a.AddComponent<DragRecorder>();
    input.Script().Drag(At(100, 100), At(105, 105), 3);  // 7 pixels, under the 10 pixel threshold
    EXPECT_EQ(Play(), (Lines{"A.Down@A#0", "A.Up@A#0", "A.Click@A#0"}));
}

TEST_F(EventSystemTest, InterfaceRaycastersComeFirstAndASwitchedOffOneLetsThePointerThrough) {
    Object& panel = Box("Panel", {0, 0, 1080, 1920});
    auto& panelHandler = panel.AddComponent<PressRecorder>();
    // Prop lies under Panel at the tapped point but on the world raycaster, so it is reached only
    // while the canvas raycaster is off.
    Box("Prop", {0, 0, 200, 200}, worldRaycaster).AddComponent<PressRecorder>();

    input.Script().Tap(At(100, 100));
    EXPECT_EQ(Play(), (Lines{"Panel.Down@Panel#0", "Panel.Up@Panel#0", "Panel.Click@Panel#0"}));

    raycaster->SetEnabled(false);
    input.Script().Tap(At(100, 100));
    EXPECT_EQ(Play(), (Lines{"Prop.Down@Prop#0", "Prop.Up@Prop#0", "Prop.Click@Prop#0"}));

    // A hit without any handler above it still stops the pointer there.
    raycaster->SetEnabled(true);
    panelHandler.SetEnabled(false);
    input.Script().Tap(At(100, 100));
    EXPECT_EQ(Play(), Lines{});
}

TEST_F(EventSystemTest, TwoFingersDragTwoObjectsAtOnce) {
    Box("A", {0, 0, 200, 200}).AddComponent<DragRecorder>();
    Box("B", {500, 0, 200, 200}).AddComponent<DragRecorder>();
    InputScript& script = input.Script();
    const int first = script.Press(At(100, 100));
    const int second = script.Press(At(600, 100));
    // Both fingers press on frame 1. The first moves for one frame and lets go on frame 3, while
    // the second is still on its second step of 40 pixels; it lets go on frame 4.
    script.MoveTo(first, At(100, 150), 1).Release(first);
    script.MoveTo(second, At(600, 180), 2).Release(second);
    EXPECT_EQ(Play(), (Lines{"A.BeginDrag@A#0", "A.Drag@A#0", "B.BeginDrag@B#1", "B.Drag@B#1",  // frame 2
                             "A.EndDrag@A#0", "B.Drag@B#1",                                     // frame 3
                             "B.EndDrag@B#1"}));
}

TEST_F(EventSystemTest, MouseAndFingerEachPressOnce) {
    Box("A", {0, 0, 200, 200}).AddComponent<PressRecorder>();
    // `which` tells a real mouse (0) from the mouse events SDL makes from a finger
    // (SDL_TOUCH_MOUSEID).
    auto event = [](Uint32 type, Uint32 which) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 100;
        e.button.y = 1820;  // window coordinates, y down: screen (100, 100)
        return e;
    };
    Input::HandleEvent(world, event(SDL_MOUSEBUTTONDOWN, 0));
    world.Tick(1.0f / 60);
    Input::HandleEvent(world, event(SDL_MOUSEBUTTONUP, 0));
    EXPECT_EQ(Play(), (Lines{"A.Down@A#0", "A.Up@A#0", "A.Click@A#0"}));

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 1;
    finger.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window, so these match the mouse's point
    // (100, 1820) above.
    finger.tfinger.x = 100.0f / 1080;
    finger.tfinger.y = 1820.0f / 1920;
    Input::HandleEvent(world, finger);
    // This is the copy SDL sends along with a finger. If it counted as well, the log would show a
    // second press.
    Input::HandleEvent(world, event(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID));
    world.Tick(1.0f / 60);
    finger.type = SDL_FINGERUP;
    Input::HandleEvent(world, finger);
    Input::HandleEvent(world, event(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(Play(), (Lines{"A.Down@A#0", "A.Up@A#0", "A.Click@A#0"}));
}

}  // namespace
