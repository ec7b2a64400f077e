// Cost of a game frame at the reference 1080x1920, headless (the offscreen driver: GL on Mesa where
// there is one, else software), in a world set up the way the app sets up its worlds: 200 sprites of
// the demo art, 20 world texts in the four languages and 10 animators.
//   Update: World::Tick with nothing to draw in the world (input, fixed steps, Update, tweens,
//           animators, text picture ageing).
//   Draw:   RenderSystem::Render of the same world, called directly, plus a one-pixel read back
//           that waits until the frame is really drawn.
//   Frame:  both, as one frame of the app.
// Printed once before the benchmarks: the time from main() to the end of the first drawn frame of
// the demo scene ("Engine Sandbox") with a cold sprite raster cache, as on a first start; then, for
// the first stage of each chapter (opened with its stage menu, as the level select opens it, at
// 1080x1920): the main thread's CPU time to draw a frame (the world and the interface canvases, and
// the hand-over to the driver; the software rasteriser's own threads not counted), the overdraw
// (pixels the camera's background fill, the drawables and interface graphics cover per viewport
// pixel) and any drawable or
// graphic whose removal leaves the frame unchanged while it covers pixels:
//   figure stage_draw_main_cpu_ms: N ms        the slowest of those stages (median frame)
//   figure stage_overdraw: N                   the largest of them
//   figure stage_hidden_drawables: N           hidden drawables that still cover pixels, over all
// `bench_frame --stages-only` prints only these.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/Harness.h"
#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"
#include "tests/support/GameRun.h"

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

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct StageDraw {
    double cpuMs = 0;  // median over the timed frames
    double overdraw = 0;
    bool backgroundFilled = true;
    std::vector<std::string> hidden;
    std::vector<std::pair<double, std::string>> largest;  // viewports covered, by the largest coverers
};

// Draws the open stage, world and interface, without ticking: every frame shows the same picture.
SurfacePtr DrawStill(RenderSystem& render, World& world) {
    render.Render(world);
    if (auto* canvases = world.GetSystem<CanvasSystem>()) canvases->Render(world);
    return render.ReadPixels();
}

bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h || a->pitch != b->pitch) return false;
    return std::memcmp(a->pixels, b->pixels, static_cast<std::size_t>(a->pitch) * a->h) == 0;
}

StageDraw MeasureStage(const std::string& stage) {
    HarnessOptions options = testing_support::FreshGameRun();
    options.render = true;
    options.failOnError = false;
    Harness game(options);
    testing_support::RequestStage(game, stage);
    StageDraw result;
    if (!game.RunUntil([&] { return testing_support::StageOpened(game, stage); }, 30)) return result;
    game.Advance(10);  // past the loader's cover and the stage's title card: the stage as it is played
    World& world = game.GetWorld();
    auto* render = world.GetSystem<RenderSystem>();
    if (!render) return result;

    std::vector<double> cpu;
    for (int i = 0; i < 60; ++i) {
        const double before = ThreadCpuMs();
        render->Render(world);
        if (auto* canvases = world.GetSystem<CanvasSystem>()) canvases->Render(world);
        SDL_RenderFlush(render->Renderer());
        cpu.push_back(ThreadCpuMs() - before);
        WaitForFrame(render->Renderer());
    }
    std::sort(cpu.begin(), cpu.end());
    result.cpuMs = cpu[cpu.size() / 2];

    render->MeasureOverdraw(true);
    const SurfacePtr reference = DrawStill(*render, world);
    const RenderSystem::FrameStats stats = render->LastFrame();
    result.overdraw = stats.viewportPixels > 0 ? stats.coveredPixels / stats.viewportPixels : 0;
    result.backgroundFilled = stats.backgroundFilled;
    render->MeasureOverdraw(false);

    // A drawable is hidden when the frame is the same without it.
    std::vector<Component*> drawables;
    world.ForEachActive([&](Object& object) {
        for (const auto& component : object.Components()) {
            if (component->IsActiveAndEnabled() &&
                (dynamic_cast<Drawable*>(component.get()) || dynamic_cast<Graphic*>(component.get())))
                drawables.push_back(component.get());
        }
    });
    const double covered = stats.coveredPixels;
    for (Component* c : drawables) {
        c->SetEnabled(false);
        render->MeasureOverdraw(true);
        const SurfacePtr without = DrawStill(*render, world);
        const double coveredWithout = render->LastFrame().coveredPixels;
        render->MeasureOverdraw(false);
        c->SetEnabled(true);
        std::string what = c->GetObject().Path();
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(c))
            what += " (sprite " + sprite->sprite.Name() + ")";
        result.largest.emplace_back((covered - coveredWithout) / stats.viewportPixels, what);
        // Hidden and still costing: the frame is the same without it, but it covers pixels.
        if (SamePixels(reference.get(), without.get()) && coveredWithout < covered) {
            result.hidden.push_back(what + ", " + std::to_string(std::lround(covered - coveredWithout)) +
                                    " pixels");
        }
    }
    std::sort(result.largest.begin(), result.largest.end(), std::greater<>());
    if (result.largest.size() > 6) result.largest.resize(6);
    return result;
}

void PrintStages() {
    double slowest = 0, most = 0;
    std::size_t hidden = 0;
    for (const char* stage : {"Chapter 01 1", "Chapter 02 1", "Chapter 03 1", "Chapter 04 1"}) {
        const StageDraw d = MeasureStage(stage);
        std::printf(
            "stage \"%s\" at 1080x1920: %.2f ms of main-thread CPU per frame drawn, overdraw %.2f, "
            "%zu hidden drawable(s); camera background %s\n",
            stage, d.cpuMs, d.overdraw, d.hidden.size(),
            d.backgroundFilled ? "filled" : "left out (hidden by the backdrop)");
        for (const std::string& h : d.hidden) std::printf("  hidden: %s\n", h.c_str());
        for (const auto& [share, what] : d.largest)
            std::printf("  covers %.2f viewports: %s\n", share, what.c_str());
        slowest = std::max(slowest, d.cpuMs);
        most = std::max(most, d.overdraw);
        hidden += d.hidden.size();
    }
    std::printf("figure stage_draw_main_cpu_ms: %.2f ms\n", slowest);
    std::printf("figure stage_overdraw: %.2f\n", most);
    std::printf("figure stage_hidden_drawables: %zu\n", hidden);
    std::fflush(stdout);
}

}  // namespace

BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const Clock::time_point start = Clock::now();
    if (argc > 1 && std::strcmp(argv[1], "--stages-only") == 0) {
        PrintStages();
        return 0;
    }
    PrintFirstFrame(start);
    PrintStages();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Shared().reset();  // before SDL's own teardown at exit
    return 0;
}
