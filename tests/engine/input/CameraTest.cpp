/*
 * Checks how an orthographic camera converts between screen pixels and world units through a 9:16
 * viewport centred in the window, and which camera counts as the main one. The fixture builds a
 * world with one tagged camera at z -10; the tests change the display or the camera and convert
 * points both ways. Screen y grows upward, and screen z is the distance in front of the camera, so
 * the plane z = 0 reads as 10.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

class CameraTest : public testing::Test {
protected:
    CameraTest() : input(world.AddSystem<InputSystem>()) {
        Scene& scene = world.CreateScene("Test");
        cameraObject = &scene.CreateObject("Main Camera");
        cameraObject->tag = Camera::kMainCameraTag;
        cameraObject->transform.SetPosition({0, 0, -10});
        camera = &cameraObject->AddComponent<Camera>();
    }

    World world;
    InputSystem& input;
    Object* cameraObject = nullptr;
    Camera* camera = nullptr;
};

// The tolerance absorbs float rounding from values such as 960 / 54.
void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST_F(CameraTest, ScreenAndWorldPointsConvertThroughTheLetterboxedViewport) {
    struct Case {
        const char* what;
        int width, height;
        Vec2 screen;
        Vec2 world;
    };
    // The view is 11.25 x 20 units (orthographicSize 10, 9:16) around the camera at the origin.
    const std::vector<Case> cases = {
        {"reference screen, centre", 1080, 1920, {540, 960}, {0, 0}},
        {"reference screen, bottom-left corner", 1080, 1920, {0, 0}, {-5.625f, -10}},
        {"reference screen, top-right corner", 1080, 1920, {1080, 1920}, {5.625f, 10}},
        {"half-size window, same view", 540, 960, {135, 720}, {-2.8125f, 5}},
        // Wide: the 607.5 x 1080 viewport starts at x = 656.25; 54 pixels per unit.
        {"wide screen, centre", 1920, 1080, {960, 540}, {0, 0}},
        {"wide screen, viewport's left edge", 1920, 1080, {656.25f, 0}, {-5.625f, -10}},
        {"wide screen, left bar", 1920, 1080, {0, 540}, {-960.0f / 54, 0}},
        // Tall: the 1080 x 1920 viewport starts at y = 240; 96 pixels per unit.
        {"tall screen, viewport's bottom edge", 1080, 2400, {540, 240}, {0, -10}},
        {"tall screen, top bar", 1080, 2400, {1080, 2400}, {5.625f, 12.5f}},
    };
    // In the left bar row the scale is 1080 / 20 = 54 pixels per unit and the screen centre is x =
    // 960, so x = 0 gives (0 - 960) / 54. Points in the bars convert with the same scale and are
    // not clamped to the viewport.
    for (const Case& c : cases) {
        world.display.Set(c.width, c.height);
        ExpectNear(camera->ScreenToWorldPoint({c.screen.x, c.screen.y, 10}), {c.world.x, c.world.y, 0},
                   c.what);
        ExpectNear(camera->WorldToScreenPoint({c.world.x, c.world.y, 0}), {c.screen.x, c.screen.y, 10},
                   c.what);
    }
}

TEST_F(CameraTest, ViewportIsTheLargestCentredPortraitRectangle) {
    struct Case {
        Vec2 screen;
        ScreenRect viewport;
    };
    // At 1920 x 1080 the height is the limit: 1080 x 9 / 16 = 607.5 wide, leaving (1920 - 607.5) /
    // 2 = 656.25 on each side. At 1080 x 2400 the width is the limit: 1920 tall, leaving (2400 -
    // 1920) / 2 = 240 below and above.
    const std::vector<Case> cases = {
        {{1080, 1920}, {0, 0, 1080, 1920}},
        {{1920, 1080}, {656.25f, 0, 607.5f, 1080}},
        {{1080, 2400}, {0, 240, 1080, 1920}},
        {{0, 0}, {0, 0, 1080, 1920}},  // a minimised window counts as the reference screen
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Camera::LetterboxRect(c.screen), c.viewport) << c.screen.x << "x" << c.screen.y;
    }
    world.display.Set(1920, 1080);
    EXPECT_FALSE(camera->PixelRect().Contains({100, 540})) << "the bars are outside the viewport";
    EXPECT_TRUE(camera->PixelRect().Contains({960, 540}));
}

TEST_F(CameraTest, ConversionsFollowTheCamerasPositionRotationAndSize) {
    // The size is half the visible height, so the scale is 1920 / (2 x 5).
    camera->orthographicSize = 5;  // 192 pixels per unit on the reference screen
    cameraObject->transform.SetPosition({3, -2, -10});
    // The quarter turn makes the camera's own x axis point along world +y, so one unit to the
    // right moves (3, -2) to (3, -1). Screen z 0 is the camera's own plane, hence z = -10 in the
    // result.
    cameraObject->transform.SetRotation(90);
    // Screen right is world up when the camera is turned a quarter counter-clockwise.
    ExpectNear(camera->ScreenToWorldPoint({540 + 192, 960, 0}), {3, -1, -10}, "one unit to the right");
    const Vec3 world{4.5f, 0.25f, 1};
    const Vec3 screen = camera->WorldToScreenPoint(world);
    // Depth from the camera: 1 - (-10) = 11.
    EXPECT_NEAR(screen.z, 11, 1e-4f);
    ExpectNear(camera->ScreenToWorldPoint(screen), world, "round trip");
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    Scene& scene = *world.GetScene("Test");
    Object& untagged = scene.CreateObject("Other Camera");
    untagged.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), camera);
    // The other camera is still enabled but has no tag, so it does not step in.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
    Object& second = scene.CreateObject("Second Camera");
    second.tag = Camera::kMainCameraTag;
    Camera& secondCamera = second.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), &secondCamera);
    camera->SetEnabled(true);
    // The first camera wins again although it was enabled last, so the order is not the order of
    // enabling.
    EXPECT_EQ(Camera::Main(world), camera);
    cameraObject->SetActive(false);
    EXPECT_EQ(Camera::Main(world), &secondCamera);
}

}  // namespace
