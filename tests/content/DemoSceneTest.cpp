// The engine demo scene, played headless and drawn on a hidden 1080x1920 screen: what a person
// trying the engine out would see and do there.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/app/Harness.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr const char* kScene = "Engine Sandbox";
constexpr Color kPaper{0xef / 255.0f, 0xe6 / 255.0f, 0xd2 / 255.0f, 1};  // the camera's background

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A PNG read back as RGBA bytes.
Picture LoadPng(const std::filesystem::path& path) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) return nullptr;
    Picture rgba(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(loaded);
    return rgba;
}

Color PixelAt(const SDL_Surface& picture, int x, int yUp) {
    const int row = picture.h - 1 - yUp;  // screen points count from the bottom
    const auto* p = static_cast<const Uint8*>(picture.pixels) + row * picture.pitch + x * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// GL and software drawing differ slightly: colours are compared with a tolerance.
bool Near(Color a, Color b, float tolerance = 0.08f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

bool Vermilion(Color c) {
    return c.r > 0.6f && c.g < 0.45f && c.b < 0.4f;
}

class DemoScene : public testing::Test {
protected:
    DemoScene() : game(Options()) {
        game.Load(kScene);
        game.Advance(2.0);
    }

    static HarnessOptions Options() {
        HarnessOptions options;
        options.audioFolders = {YAMAKAZE_GENERATED_AUDIO_DIR};  // BGM00 and the bell are generated clips
        options.render = true;
        return options;
    }

    InputScript& Script() { return game.GetWorld().GetSystem<InputSystem>()->Script(); }
    void PlayScript() {
        while (!Script().Idle()) game.Step();
        game.Step();
    }
    Animator& BannerAnimator() { return *game.Get("Interface/Banner").GetComponent<Animator>(); }
    const std::string& BannerText() { return game.Get("Interface/Banner").GetComponent<Text>()->text; }
    Color PixelAtWorld(const SDL_Surface& picture, Vec2 world) {
        const Vec3 screen = Camera::Main(game.GetWorld())->WorldToScreenPoint({world.x, world.y, 0});
        return PixelAt(picture, static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    Harness game;
};

TEST_F(DemoScene, BallHasFallenAndRestsOnTheBox) {
    Object& ball = game.Get("Ball");
    Object& box = game.Get("Box");
    const float rest = box.transform.Position().y + box.GetComponent<BoxCollider2D>()->Size().y / 2 +
                       ball.GetComponent<CircleCollider2D>()->Radius();
    EXPECT_NEAR(ball.transform.Position().y, rest, 0.03f);
    EXPECT_NEAR(ball.transform.Position().x, box.transform.Position().x, 0.03f);
    EXPECT_LT(ball.GetComponent<Rigidbody2D>()->Velocity().Length(), 0.05f);
}

TEST_F(DemoScene, BannerHasLandedGreetedAndBobsWhileTheMusicLoops) {
    EXPECT_TRUE(BannerAnimator().IsInState("Idle"));
    EXPECT_EQ(BannerText(), "歡迎來到寒山");  // the landing event's argument
    EXPECT_NEAR(game.Get("Interface/Banner").transform.LocalPosition().y, 754, 7);
    auto* music = game.Get("Music").GetComponent<AudioSource>();
    EXPECT_EQ(music->ClipName(), "BGM00");
    EXPECT_NE(music->Clip(), nullptr)
        << "the generated music is missing from " << YAMAKAZE_GENERATED_AUDIO_DIR;
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(DemoScene, TappingTheButtonShakesTheBannerAndItsEventChangesTheGreeting) {
    const Vec2 button =
        game.Get("Interface/Wind Button").GetComponent<RectTransform>()->GetScreenRect().Center();
    Script().Tap(InputPoint::Screen(button));
    EXPECT_TRUE(game.RunUntil([&] { return BannerAnimator().IsInState("Wave"); }, 0.5));
    EXPECT_EQ(BannerText(), "歡迎來到寒山");
    EXPECT_TRUE(game.RunUntil([&] { return BannerText() == "山風起"; }, 0.5));
    EXPECT_TRUE(game.RunUntil([&] { return BannerAnimator().IsInState("Idle"); }, 1.0));
    EXPECT_EQ(game.Get("Interface/Banner").transform.LocalRotation(), 0);

    // A tap beside the button, on the world, leaves the banner alone.
    Script().Tap(InputPoint::Screen({button.x, button.y + 400}));
    PlayScript();
    game.Advance(0.2);
    EXPECT_TRUE(BannerAnimator().IsInState("Idle"));
}

TEST_F(DemoScene, TappingTheBallRingsTheBellThroughTheWorldRaycaster) {
    auto* bell = game.Get("Bell").GetComponent<AudioSource>();
    EXPECT_FALSE(bell->IsPlaying());
    const Vec3 ball = game.Get("Ball").transform.Position();
    Script().Tap(InputPoint::World({ball.x, ball.y}));
    PlayScript();
    EXPECT_TRUE(bell->IsPlaying());
}

TEST_F(DemoScene, ScreenshotShowsTheSceneInSortingOrderAndClipped) {
    const auto dir = game.DataDir() / "shots";
    ASSERT_TRUE(game.Screenshot(dir / "demo.png"));
    const Picture picture = LoadPng(dir / "demo.png");
    ASSERT_TRUE(picture) << IMG_GetError();
    ASSERT_EQ(picture->w, 1080);
    ASSERT_EQ(picture->h, 1920);

    long drawn = 0;
    for (int y = 0; y < picture->h; ++y) {
        for (int x = 0; x < picture->w; ++x) drawn += Near(PixelAt(*picture, x, y), kPaper) ? 0 : 1;
    }
    EXPECT_GT(drawn, picture->w * picture->h / 4) << "hardly anything drawn over the paper background";

    // The mountain (sorting order 1) hides the lower part of the sun (0); its top shows.
    EXPECT_TRUE(Vermilion(PixelAtWorld(*picture, {-1.0f, 6.5f})));
    EXPECT_FALSE(Vermilion(PixelAtWorld(*picture, {-1.0f, 5.4f})));
    // The sea strip is wider than its frame: its material's "_ClipRect" cuts it at the frame.
    EXPECT_FALSE(Near(PixelAtWorld(*picture, {0, -2.1f}), kPaper));
    EXPECT_TRUE(Near(PixelAtWorld(*picture, {-5.0f, -2.1f}), kPaper));
    // The chapter list is longer than its scroll view and is clipped to it: nothing below the view.
    const ScreenRect view = game.Get("Interface/Chapters").GetComponent<RectTransform>()->GetScreenRect();
    long below = 0;
    for (int y = 2; y < static_cast<int>(view.y) - 2; ++y) {
        for (int x = static_cast<int>(view.x); x < static_cast<int>(view.x + view.width); ++x)
            below += Near(PixelAt(*picture, x, y), kPaper) ? 0 : 1;
    }
    EXPECT_EQ(below, 0);
}

}  // namespace
