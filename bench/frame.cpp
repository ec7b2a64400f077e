// Cost of a game frame at the reference 1080x1920, headless (the offscreen driver: GL on Mesa where
// there is one, else software), in a world set up the way the app sets up its worlds: 200 sprites of
// the demo art, 20 world texts in the four languages and 10 animators.
//   Update: World::Tick with nothing to draw in the world (input, fixed steps, Update, tweens,
//           animators, text picture ageing).
//   Draw:   RenderSystem::Render of the same world, called directly, plus a one-pixel read back
//           that waits until the frame is really drawn.
//   Frame:  both, as one frame of the app.
// Printed once before the benchmarks: the time from main() to the end of the first drawn frame of
// the demo scene ("Engine Sandbox") with a cold sprite raster cache, as on a first start.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/Harness.h"
#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kSprites = 200;
constexpr int kTexts = 20;
constexpr int kAnimators = 10;  // on the first sprites
constexpr float kFrame = 1.0f / 60.0f;

const char* const kPictures[] = {"demo_ball",     "demo_box",         "demo_cloud", "demo_sun",
                                 "demo_mountain", "demo_frame",       "demo_field", "demo_button",
                                 "demo_banner",   "demo_scroll_panel"};

struct Line {
    Language language;
    const char* text;
};
const Line kLines[] = {{Language::ChineseTraditional, "「天狗之骨」"},
                       {Language::ChineseSimplified, "风过雪山，铃声远去"},
                       {Language::Japanese, "山の風が鈴を鳴らす"},
                       {Language::English, "The mountain wind rings the bell"}};

void WaitForFrame(SDL_Renderer* renderer) {
    SDL_Rect one{0, 0, 1, 1};
    Uint32 pixel = 0;
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
}

// The world of the benchmarks, built once: a logic-only harness world (the app's systems, no
// drawing of its own) and a screen with a RenderSystem that draws it on request.
class FrameWorld {
public:
    FrameWorld()
        : screen_({.headless = true,
                   .width = Camera::kReferenceWidth,
                   .height = Camera::kReferenceHeight,
                   .vsync = false,
                   .title = "bench"}),
          game_(HarnessOptions{}) {
        if (!screen_.Ok()) return;
        World& world = game_.GetWorld();
        Scene& scene = world.CreateScene("Frame Bench");
        Object& cam = scene.CreateObject("Main Camera");
        cam.tag = Camera::kMainCameraTag;
        cam.transform.SetPosition({0, 0, -10});
        cam.AddComponent<Camera>().backgroundColor = {0.937f, 0.902f, 0.824f, 1};
        for (int i = 0; i < kSprites; ++i) {
            Object& o = scene.CreateObject("Sprite " + std::to_string(i));
            o.transform.SetPosition({world.random.Range(-5.0f, 5.0f), world.random.Range(-9.0f, 9.0f),
                                     world.random.Range(-1.0f, 1.0f)});
            o.transform.SetLocalRotation(world.random.Range(-30.0f, 30.0f));
            const float scale = world.random.Range(0.3f, 0.8f);
            o.transform.SetLocalScale({scale, scale, 1});
            auto& r = o.AddComponent<SpriteRenderer>();
            r.SetSprite(kPictures[world.random.Range(0, static_cast<int>(std::size(kPictures)))]);
            r.sortingOrder = world.random.Range(0, 6);
            if (i < kAnimators) {
                auto animator = std::make_unique<Animator>();
                animator->controller = "demo_waves";  // slides its object to and fro for ever
                o.AddComponent(std::move(animator));
            }
        }
        for (int i = 0; i < kTexts; ++i) {
            Object& o = scene.CreateObject("Text " + std::to_string(i));
            o.transform.SetPosition({world.random.Range(-4.0f, 1.0f), world.random.Range(-9.0f, 9.0f), 0});
            auto& t = o.AddComponent<TextMesh>();
            const Line& line = kLines[i % std::size(kLines)];
            t.text = line.text;
            t.language = line.language;
            t.fontSize = 48;
            t.color = {0.169f, 0.149f, 0.133f, 1};
            t.sortingOrder = 6;
        }
        render_ =
            std::make_unique<RenderSystem>(screen_.Renderer(), game_.GetWorld().Service<SpriteLibrary>());
        for (int i = 0; i < 3; ++i) Frame();  // rasterise the pictures and set the texts first
    }

    bool Ready() const { return render_ != nullptr; }
    void Update() { game_.GetWorld().Tick(kFrame); }
    void Draw() {
        render_->Render(game_.GetWorld());
        WaitForFrame(screen_.Renderer());
    }
    void Frame() {
        Update();
        Draw();
    }
    const RenderSystem::FrameStats& Stats() const { return render_->LastFrame(); }
    std::string RendererName() const {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(screen_.Renderer(), &info);
        return info.name ? info.name : "?";
    }

private:
    Screen screen_;  // outlives the world, whose text pictures live on its renderer
    Harness game_;   // no `render`: the world itself draws nothing
    std::unique_ptr<RenderSystem> render_;
};

std::unique_ptr<FrameWorld>& Shared() {
    static std::unique_ptr<FrameWorld> world;
    return world;
}

FrameWorld* Get(benchmark::State& state) {
    auto& world = Shared();
    if (!world) world = std::make_unique<FrameWorld>();
    if (!world->Ready()) {
        state.SkipWithError("no offscreen screen to draw on");
        return nullptr;
    }
    return world.get();
}

void Report(benchmark::State& state, const FrameWorld& world) {
    state.SetLabel(world.RendererName());
    state.counters["drawables"] = world.Stats().drawables;
    state.counters["drawCalls"] = world.Stats().drawCalls;
}

void BM_FrameUpdate(benchmark::State& state) {
    FrameWorld* world = Get(state);
    if (!world) return;
    for (auto _ : state) world->Update();
    Report(state, *world);
}

void BM_FrameDraw(benchmark::State& state) {
    FrameWorld* world = Get(state);
    if (!world) return;
    for (auto _ : state) world->Draw();
    Report(state, *world);
}

void BM_Frame(benchmark::State& state) {
    FrameWorld* world = Get(state);
    if (!world) return;
    for (auto _ : state) world->Frame();
    Report(state, *world);
}

// The demo scene from nothing to its first frame on screen: SDL and the GL driver, fonts, the asset
// index, the scene load and every picture rasterised into an empty cache.
void PrintFirstFrame(Clock::time_point start) {
    HarnessOptions options;
    options.render = true;
    options.failOnError = false;
    options.audioFolders = {YAMAKAZE_GENERATED_AUDIO_DIR};  // its looping music
    Harness game(options);
    game.Load("Engine Sandbox");  // the frame that completes the load draws the scene
    if (const auto* render = game.GetWorld().GetSystem<RenderSystem>()) WaitForFrame(render->Renderer());
    const double drawnAt = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("first frame of \"Engine Sandbox\" (cold raster cache): %.1f ms after main()\n", drawnAt);
}

}  // namespace

BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const Clock::time_point start = Clock::now();
    PrintFirstFrame(start);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Shared().reset();  // before SDL's own teardown at exit
    return 0;
}
