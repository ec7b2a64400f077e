// Cost of the interface at phone resolution, headless (offscreen driver; the accelerated renderer
// where Mesa gives one): drawing a menu-sized canvas of plain images, with and without texts, and
// raycasting a pointer through it.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Ui.h"

namespace {

// Owns a hidden 1080x1920 window and its renderer for the length of one benchmark. A failed step
// leaves the pointers null instead of throwing, so callers must check Renderer() before drawing.
class Screen {
public:
    Screen() {
        // The last argument 1 overwrites a driver already set in the environment. It has to come
        // before the video subsystem starts, which is when SDL reads it.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window_ = SDL_CreateWindow("ui bench", 0, 0, 1080, 1920, SDL_WINDOW_HIDDEN);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (window_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    ~Screen() {
        // Teardown runs in reverse order of creation: the renderer belongs to the window, and both
        // need the video subsystem.
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Renderer* Renderer() const { return renderer_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// A canvas of `images` small panels in a grid and `texts` labels over them.
engine::Canvas& BuildMenu(engine::World& world, int images, int texts) {
    engine::RegisterUiTypes();
    engine::Scene& scene = world.CreateScene("Menu");
    engine::Object& root = scene.CreateObject("Canvas");
    auto& canvas = root.AddComponent<engine::Canvas>();
    root.AddComponent<engine::GraphicRaycaster>();
    for (int i = 0; i < images + texts; ++i) {
        engine::Object& o = scene.CreateObject("Item " + std::to_string(i));
        o.transform.SetParent(&root.transform, false);
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.sizeDelta = {90, 90};
        // Ten columns, 100 units apart: item 0 lands at (-450, -900) and item 199 at (450, 1000).
        rect.SetAnchoredPosition(
            {static_cast<float>(i % 10) * 100 - 450, static_cast<float>(i / 10) * 100 - 900});
        // Texts continue the grid after the images: with 180 and 20, items 180 to 199 fill the
        // last two rows.
        if (i < images) {
            o.AddComponent<engine::Image>().color = {0.2f + 0.001f * static_cast<float>(i), 0.5f, 0.8f, 0.9f};
        } else {
            auto& text = o.AddComponent<engine::Text>();
            text.language = engine::Language::English;
            text.text = "Chapter " + std::to_string(i);
            text.fontSize = 28;
        }
    }
    return canvas;
}

// The screen is declared before the world, so it is destroyed after it and the renderer outlives
// the canvas system that was given it.
void DrawCanvas(benchmark::State& state, int images, int texts) {
    Screen screen;
    if (!screen.Renderer()) {
        state.SkipWithError("no headless renderer");
        return;
    }
    engine::World world;
    BuildMenu(world, images, texts);
    auto& system = world.AddSystem<engine::CanvasSystem>(screen.Renderer());
    for (auto _ : state) {
        SDL_RenderClear(screen.Renderer());
        system.Render(world);
        // SDL may queue draw commands; flushing inside the loop charges their submission to the
        // iteration that issued them. Nothing is presented.
        SDL_RenderFlush(screen.Renderer());
    }
    state.counters["graphics"] = system.LastFrame().graphics;
    state.counters["drawCalls"] = system.LastFrame().drawCalls;
}

void BM_Draw200Images(benchmark::State& state) {
    DrawCanvas(state, 200, 0);
}
void BM_Draw180ImagesAnd20Texts(benchmark::State& state) {
    DrawCanvas(state, 180, 20);
}

// One pointer through the canvas raycaster, the way the event system asks every frame.
void BM_Raycast200Images(benchmark::State& state) {
    // This needs no Screen, because the raycaster is called directly and nothing is drawn.
    engine::World world;
    engine::Canvas& canvas = BuildMenu(world, 200, 0);
    auto* raycaster = canvas.GetComponent<engine::GraphicRaycaster>();
    std::vector<engine::RaycastResult> hits;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so later rounds can reuse its storage.
        hits.clear();
        // The pointer sits at the centre of a 1080x1920 screen.
        raycaster->Raycast({540, 960}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}

}  // namespace

BENCHMARK(BM_Draw200Images)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw180ImagesAnd20Texts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raycast200Images)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
