// Cost of drawing a frame at the reference 1080x1920 on the headless offscreen driver: 200 sprites of
// eight pictures (cooked into an atlas and uploaded before timing starts), sorted and batched by
// the RenderSystem.
//   Submit: RenderSystem::Render (collect, sort, clip, batch) and SDL_RenderFlush, which hands the
//           queued work to the driver without waiting for it.
//   Frame:  Render plus a one-pixel read back, which waits until the frame is really drawn.
// Run on the accelerated renderer (GL on Mesa) and on the software renderer.
//   DecodePage: one page of the game's own atlas read as the page loader reads it (SDL_image, then
//           RGBA): the largest opaque page (a full-screen backdrop) and the largest page with
//           transparency, each as the WebP file the cook writes and as a PNG of its pixels (how
//           pages were stored before).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/render/AtlasFormat.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "tools/atlas/AtlasCook.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// Builds two fixtures and times them with Google Benchmark. Bench draws one fixed scene of
// sprites, and the four sprite benchmarks go through Run, which differs between them only in the
// renderer and in how each frame is ended. PageDecode is built once per process: it picks two
// pages from the game's cooked atlas, writes each in both formats to temporary atlas folders, and
// BM_DecodePage reads them back through SpriteLibrary. Both fixtures have a Ready() that must be
// true before their other accessors are used; otherwise the benchmark is skipped with an error.
constexpr int kSprites = 200;
constexpr int kPictures = 8;

// Returns an SVG of a disc shaded from white to the picked colour. The index wraps at eight, so p0
// to p7 each get a colour of their own, while a ninth picture would repeat the first.
std::string Picture(int i) {
    const char* colours[] = {"#c0392b", "#2980b9", "#27ae60", "#8e44ad",
                             "#d35400", "#16a085", "#2c3e50", "#f1c40f"};
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 120 120\">") +
           "<defs><radialGradient id=\"g\" cx=\"50%\" cy=\"50%\" r=\"50%\"><stop offset=\"0\" "
           "stop-color=\"#ffffff\"/>"
           "<stop offset=\"1\" stop-color=\"" +
           colours[i % 8] +
           "\"/></radialGradient></defs>"
           "<circle cx=\"60\" cy=\"60\" r=\"55\" fill=\"url(#g)\" stroke=\"#1a1a1a\" stroke-width=\"4\"/>"
           "<path d=\"M30 70 Q60 20 90 70 Z\" fill=\"#ffffff\" opacity=\"0.6\"/></svg>";
}

// The scene, its atlas and the SDL renderer for one benchmark run. Everything slow happens in the
// constructor, outside the timed loop.
class Bench {
public:
    explicit Bench(bool accelerated) {
        // Has to come before the video subsystem starts, since SDL chooses its driver then.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window_ = SDL_CreateWindow("bench", 0, 0, Camera::kReferenceWidth, Camera::kReferenceHeight,
                                   SDL_WINDOW_HIDDEN);
        renderer_ =
            SDL_CreateRenderer(window_, -1, accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
        // Zeroed, so the name stays null and becomes "none" when no renderer could be created.
        SDL_RendererInfo info{};
        if (renderer_) SDL_GetRendererInfo(renderer_, &info);
        rendererName_ = info.name ? info.name : "none";

        folder_ = fs::temp_directory_path() / ("yamakaze-bench-render-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "art");
        // Each stream is a temporary that closes at the end of its statement, so the pictures are
        // complete on disk before the cook reads them.
        for (int i = 0; i < kPictures; ++i)
            std::ofstream(folder_ / "art" / ("p" + std::to_string(i) + ".svg")) << Picture(i);
        atlascook::Cook({.artDir = folder_ / "art", .outDir = folder_ / "atlas"});
        library_ = std::make_unique<SpriteLibrary>(folder_ / "atlas");

        RegisterRenderTypes();
        Scene& scene = world_.CreateScene("Bench");
        Object& cam = scene.CreateObject("Main Camera");
        cam.tag = Camera::kMainCameraTag;
        cam.transform.SetPosition({0, 0, -10});
        cam.AddComponent<Camera>();  // orthographicSize 10: 96 pixels per unit
        for (int i = 0; i < kSprites; ++i) {
            Object& o = scene.CreateObject("Sprite " + std::to_string(i));
            // At 96 pixels per unit the view is 11.25 units wide and 20 high, so x within 5 and y
            // within 9 of the centre keep every sprite's centre on screen.
            o.transform.SetPosition({world_.random.Range(-5.0f, 5.0f), world_.random.Range(-9.0f, 9.0f),
                                     world_.random.Range(-1.0f, 1.0f)});
            o.transform.SetLocalRotation(world_.random.Range(0.0f, 360.0f));
            auto& r = o.AddComponent<SpriteRenderer>();
            r.sprite = library_->Get("p" + std::to_string(world_.random.Range(0, kPictures)));
            r.sortingOrder = world_.random.Range(0, 4);
        }
        if (renderer_) {
            system_ = std::make_unique<RenderSystem>(renderer_, library_.get());
            system_->Render(world_);  // upload the atlas page before timing
            // Waits for that first frame, so its upload work does not run on into the first timed
            // iteration.
            Finish();
        }
    }
    ~Bench() {
        // The render system was given the raw renderer pointer, so it goes before the renderer
        // does. Left to the members' own destruction, it would outlive it.
        system_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(folder_, ec);
    }

    // False when no renderer could be made. Render() and System() dereference system_, so check
    // this first.
    bool Ready() const { return system_ != nullptr; }
    void Render() { system_->Render(world_); }
    void Flush() { SDL_RenderFlush(renderer_); }
    // Reading back even one pixel makes SDL run its queued commands and wait for the result. The
    // last argument is the row pitch: one pixel of four bytes.
    void Finish() {
        SDL_Rect one{0, 0, 1, 1};
        Uint32 pixel = 0;
        SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }
    const RenderSystem& System() const { return *system_; }
    const std::string& RendererName() const { return rendererName_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string rendererName_;
    fs::path folder_;
    std::unique_ptr<SpriteLibrary> library_;
    World world_;
    std::unique_ptr<RenderSystem> system_;
};

// Builds a new Bench on each call, and the library may call a benchmark several times while it
// settles on an iteration count; none of that set-up is timed.
void Run(benchmark::State& state, bool accelerated, bool waitForFrame) {
    Bench bench(accelerated);
    if (!bench.Ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    for (auto _ : state) {
        bench.Render();
        if (waitForFrame)
            bench.Finish();
        else
            bench.Flush();
    }
    state.SetLabel(bench.RendererName());
    // The counts come from the last frame drawn. The scene does not change between iterations, so
    // they are not averaged.
    state.counters["sprites"] = bench.System().LastFrame().drawables;
    state.counters["drawCalls"] = bench.System().LastFrame().drawCalls;
}

void BM_Submit200Sprites_Accelerated(benchmark::State& state) {
    Run(state, true, false);
}
void BM_Frame200Sprites_Accelerated(benchmark::State& state) {
    Run(state, true, true);
}
void BM_Submit200Sprites_Software(benchmark::State& state) {
    Run(state, false, false);
}
void BM_Frame200Sprites_Software(benchmark::State& state) {
    Run(state, false, true);
}

// The two pages of the cooked atlas, each as WebP and PNG, in an atlas folder of their own.
class PageDecode {
public:
    // The values double as array indexes, benchmark arguments and, for Page, the page's position
    // in the atlas.json written below. Reordering them means changing all of these together.
    enum Page { kBackdrop = 0, kTransparent = 1 };
    enum Format { kWebp = 0, kPng = 1 };

    // The first call does the decoding and PNG writing; later benchmarks share the result, and the
    // folder is removed at process exit.
    static PageDecode& Get() {
        static PageDecode pages;
        return pages;
    }
    bool Ready() const { return ready_; }
    const SpriteLibrary& Library(Format format) const { return *libraries_[format]; }
    const std::string& Label(Page page, Format format) const { return labels_[page][format]; }

private:
    PageDecode() {
        folder_ = fs::temp_directory_path() / ("yamakaze-bench-decode-" + std::to_string(::getpid()));
        const fs::path atlas = YAMAKAZE_ATLAS_DIR;
        std::ifstream in(atlas / "atlas.json");
        // With exceptions off, a missing or malformed file yields a discarded value, which is not
        // an object, so ready_ stays false.
        const nlohmann::json index = nlohmann::json::parse(in, nullptr, false);
        if (!index.is_object()) return;
        // The largest page of each kind in the full set.
        std::array<std::string, 2> files;
        std::array<long, 2> areas{0, 0};
        for (const auto& page : index["sets"][0]["pages"]) {
            const std::string file = page["file"];
            SDL_Surface* read = IMG_Load((atlas / file).c_str());
            if (!read) continue;
            // Decided by the pixel format having an alpha channel, not by looking for pixels that
            // are actually transparent.
            const int kind = read->format->Amask ? kTransparent : kBackdrop;
            const long area = static_cast<long>(read->w) * read->h;
            // Strictly greater, so of two equally large pages the earlier one is kept.
            if (area > areas[kind]) {
                areas[kind] = area;
                files[kind] = file;
            }
            SDL_FreeSurface(read);
        }
        // Both kinds are needed, as every page and format pair is benchmarked.
        if (files[0].empty() || files[1].empty()) return;
        for (const Format format : {kWebp, kPng}) {
            const fs::path dir = folder_ / (format == kPng ? "png" : "webp");
            fs::create_directories(dir);
            nlohmann::json pages = nlohmann::json::array();
            for (const Page page : {kBackdrop, kTransparent}) {
                // Decoded in both rounds: the PNG is saved from these pixels, while the WebP round
                // takes only the width and height.
                SDL_Surface* read = IMG_Load((atlas / files[page]).c_str());
                const std::string name =
                    fs::path(files[page]).stem().string() + (format == kPng ? ".png" : ".webp");
                if (format == kPng) {
                    IMG_SavePNG(read, (dir / name).c_str());
                } else {
                    // A byte copy rather than a re-encode, so the timing is of the very file the
                    // cook wrote.
                    fs::copy_file(atlas / files[page], dir / name, fs::copy_options::overwrite_existing);
                }
                pages.push_back({{"file", name}, {"width", read->w}, {"height", read->h}});
                // Whole kilobytes of 1000 bytes, rounded down: 123,999 bytes shows as 123 kB.
                labels_[page][format] = name + " " + std::to_string(read->w) + "x" + std::to_string(read->h) +
                                        ", " + std::to_string(fs::file_size(dir / name) / 1000) + " kB";
                SDL_FreeSurface(read);
            }
            // A minimal index with the two pages in the first set, an empty second set and no
            // sprites. The temporary stream closes with the statement, so the file is complete
            // when the library below opens the folder.
            std::ofstream(dir / "atlas.json")
                << nlohmann::json{{"format", 1},
                                  {"sets", {{{"pages", pages}}, {{"pages", nlohmann::json::array()}}}},
                                  {"sprites", nlohmann::json::object()}};
            libraries_[format] = std::make_unique<SpriteLibrary>(dir);
        }
        ready_ = true;
    }
    ~PageDecode() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    fs::path folder_;
    bool ready_ = false;
    std::array<std::unique_ptr<SpriteLibrary>, 2> libraries_;
    std::array<std::array<std::string, 2>, 2> labels_;
};

void BM_DecodePage(benchmark::State& state) {
    // Arguments come in the order given at registration: page first, then format.
    const auto page = static_cast<PageDecode::Page>(state.range(0));
    const auto format = static_cast<PageDecode::Format>(state.range(1));
    const PageDecode& pages = PageDecode::Get();
    if (!pages.Ready()) {
        state.SkipWithError("no cooked atlas to read");
        return;
    }
    for (auto _ : state) {
        SpriteLibrary::PageRead read = pages.Library(format).ReadPage(atlas::kFullSet, page);
        if (!read.pixels) {
            state.SkipWithError(read.error.c_str());
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
        benchmark::DoNotOptimize(read.pixels->pixels);
    }
    state.SetLabel(pages.Label(page, format));
}

}  // namespace

// The product of both lists gives four runs; arguments 1 and 0, for example, are the transparent
// page as WebP.
BENCHMARK(BM_DecodePage)
    ->ArgsProduct({{PageDecode::kBackdrop, PageDecode::kTransparent}, {PageDecode::kWebp, PageDecode::kPng}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Submit200Sprites_Accelerated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame200Sprites_Accelerated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Submit200Sprites_Software)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame200Sprites_Software)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
