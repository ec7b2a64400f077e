// The world camera's raycaster over real physics; built only together with the physics module.
#if YAMAKAZE_HAS_PHYSICS
#include <gtest/gtest.h>

#include <utility>

#include "PointerTestSupport.h"
#include "engine/core/JsonRead.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"

using namespace engine;
using namespace engine::testing_support;

namespace {

constexpr std::uint32_t kLayer5 = 1u << 5, kLayer9 = 1u << 9, kLayer10 = 1u << 10, kLayer11 = 1u << 11;

class Physics2DRaycasterTest : public testing::Test {
protected:
    Physics2DRaycasterTest()
        : physics(world.AddSystem<Physics2D>()),
          input(world.AddSystem<InputSystem>()),
          events(world.AddSystem<EventSystem>()),
          scene(world.CreateScene("Stage")) {
        gLog = &log;
        Object& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.tag = Camera::kMainCameraTag;
        cameraObject.transform.SetPosition({0, 0, -10});
        cameraObject.AddComponent<Camera>();
        worldRaycaster = &cameraObject.AddComponent<Physics2DRaycaster>();
        Prop("Wind", {0, 0}, 9);
        Prop("Tengu", {3, 0}, 11);
        Prop("Tree", {3, 5}, 10);
    }
    ~Physics2DRaycasterTest() override { gLog = nullptr; }

    Object& Prop(const std::string& name, Vec2 at, int layer) {
        Object& o = scene.CreateObject(name);
        o.SetLayer(layer);
        o.transform.SetPosition(Vec3{at, 0});
        o.AddComponent<BoxCollider2D>().SetSize({2, 2});
        o.AddComponent<PressRecorder>();
        return o;
    }
    Lines Tap(Vec2 worldPoint) {
        input.Script().Tap(InputPoint::World(worldPoint));
        for (int i = 0; i < 4; ++i) world.Tick(1.0f / 60);
        return std::exchange(log, {});
    }

    World world;
    Physics2D& physics;
    InputSystem& input;
    EventSystem& events;
    Scene& scene;
    Physics2DRaycaster* worldRaycaster = nullptr;
    Lines log;
};

TEST_F(Physics2DRaycasterTest, OnlyLayersInTheEventMaskAreHit) {
    struct Case {
        std::uint32_t mask;
        Vec2 tap;
        Lines expected;
    };
    const Lines wind{"Wind.Down@Wind#0", "Wind.Up@Wind#0", "Wind.Click@Wind#0"};
    const Lines tengu{"Tengu.Down@Tengu#0", "Tengu.Up@Tengu#0", "Tengu.Click@Tengu#0"};
    const Lines tree{"Tree.Down@Tree#0", "Tree.Up@Tree#0", "Tree.Click@Tree#0"};
    const std::vector<Case> cases = {
        {kLayer5 | kLayer9 | kLayer11, {0, 0}, wind},  // setting up: menu, props, Tengu
        {kLayer5 | kLayer9 | kLayer11, {3, 0}, tengu},
        {kLayer5 | kLayer9 | kLayer11, {3, 5}, {}},
        {kLayer5 | kLayer10, {0, 0}, {}},  // the ball rolling: props and Tengu closed
        {kLayer5 | kLayer10, {3, 0}, {}},
        {kLayer5 | kLayer10, {3, 5}, tree},
        {0, {0, 0}, {}},
        {0xFFFFFFFF, {3, 5}, tree},
    };
    for (const Case& c : cases) {
        worldRaycaster->eventMask = c.mask;
        EXPECT_EQ(Tap(c.tap), c.expected) << "mask " << c.mask << " at " << c.tap.x << ", " << c.tap.y;
    }
}

TEST_F(Physics2DRaycasterTest, MaskReadsBackAsTheIntTheGameStores) {
    worldRaycaster->SetEventMask(3616);
    EXPECT_EQ(worldRaycaster->eventMask, kLayer5 | kLayer9 | kLayer10 | kLayer11);
    EXPECT_EQ(worldRaycaster->GetEventMask(), 3616);
    worldRaycaster->eventMask = 0xFFFFFFFF;
    EXPECT_EQ(worldRaycaster->GetEventMask(), -1);

    RegisterInputTypes();
    const TypeInfo* type = TypeRegistry::Instance().Find("Physics2DRaycaster");
    ASSERT_NE(type, nullptr);
    const FieldInfo* field = type->FindField("eventMask");
    ASSERT_NE(field, nullptr);
    field->read(*worldRaycaster, Json(2592), ReadScope("menu.json", "/eventMask", nullptr, nullptr));
    EXPECT_EQ(worldRaycaster->GetEventMask(), 2592);
}

TEST_F(Physics2DRaycasterTest, ASwitchedOffCanvasLetsThePointerThroughToTheWorld) {
    Object& canvas = scene.CreateObject("Canvas");
    auto& canvasRaycaster = canvas.AddComponent<RectRaycaster>();
    Object& panel = scene.CreateObject("Panel");
    panel.AddComponent<PressRecorder>();
    canvasRaycaster.targets.emplace_back(panel.Ref(), ScreenRect{0, 0, 1080, 1920});

    EXPECT_EQ(Tap({0, 0}), (Lines{"Panel.Down@Panel#0", "Panel.Up@Panel#0", "Panel.Click@Panel#0"}));
    canvasRaycaster.SetEnabled(false);
    EXPECT_EQ(Tap({0, 0}), (Lines{"Wind.Down@Wind#0", "Wind.Up@Wind#0", "Wind.Click@Wind#0"}));
}

TEST_F(Physics2DRaycasterTest, PointersInTheLetterboxBarsHitNothing) {
    world.display.Set(1920, 1080);  // the view spans x 656..1264; a prop at x = -8 lies in the left bar
    Prop("Outside", {-8, 0}, 9);
    input.Script().Tap(InputPoint::Screen({960 - 8 * 54, 540}));
    for (int i = 0; i < 4; ++i) world.Tick(1.0f / 60);
    EXPECT_EQ(log, Lines{});
    EXPECT_EQ(Tap({0, 0}), (Lines{"Wind.Down@Wind#0", "Wind.Up@Wind#0", "Wind.Click@Wind#0"}));
}

TEST_F(Physics2DRaycasterTest, WhereTouchAreasOverlapTheColliderWhoseCentreIsNearestTakesThePress) {
    // Two round triggers of radius 1.2 whose centres lie 1 apart (x -2 and -1): they overlap
    // between x -2.2 and -0.8. The right one is drawn in front (smaller z) and its circle sits 0.5
    // right of its object's origin, so its centre is not its object's position.
    const auto round = [&](const std::string& name, Vec3 at, Vec2 offset) {
        Object& o = scene.CreateObject(name);
        o.SetLayer(9);
        o.transform.SetPosition(at);
        auto& circle = o.AddComponent<CircleCollider2D>();
        circle.SetRadius(1.2f);
        circle.SetOffset(offset);
        circle.SetTrigger(true);
        o.AddComponent<PressRecorder>();
    };
    round("Left", {-2, -6, 0}, {0, 0});
    round("Right", {-1.5f, -6, -1}, {0.5f, 0});
    worldRaycaster->eventMask = kLayer9;
    struct Case {
        float x;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {-3.0f, "Left"},    // inside Left only
        {-1.75f, "Left"},   // inside both, nearer Left's centre although Right is drawn in front
        {-1.6f, "Left"},    // nearer Right's object origin, but nearer Left's centre than Right's
        {-1.5f, "Right"},   // halfway between the centres: the one drawn in front
        {-1.25f, "Right"},  // inside both, nearer Right's centre
        {0.0f, "Right"},    // inside Right only
    };
    for (const Case& c : cases) {
        const Lines hit = Tap({c.x, -6});
        ASSERT_FALSE(hit.empty()) << "x " << c.x;
        EXPECT_EQ(hit.front(), std::string(c.expected) + ".Down@" + c.expected + "#0") << "x " << c.x;
    }
}

}  // namespace
#endif
