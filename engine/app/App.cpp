#include "engine/app/App.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>

#include "engine/app/EngineSetup.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

void AddAppOptions(CLI::App& cli, AppOptions& options) {
    cli.add_flag("--headless", options.headless,
                 "Run without a window: offscreen video, no sound, fixed 1/60 s frames");
    cli.add_option("--scene", options.scene, "Start from the scene with this name");
    cli.add_option("--seconds", options.seconds, "Quit after this many seconds of game-clock time");
    cli.add_option("--seed", options.seed, "Seed of the random generator");
    cli.add_option("--data-dir", options.dataDir,
                   "Where device data lives (default $XDG_DATA_HOME/yamakaze)");
    cli.add_option("--assets", options.assetsDir, "The assets folder")->check(CLI::ExistingDirectory);
}

fs::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "yamakaze";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local/share/yamakaze";
    return fs::current_path() / "yamakaze-data";
}

namespace {

struct SdlSession {
    bool ok = false;
    explicit SdlSession(Uint32 flags) { ok = SDL_Init(flags) == 0; }
    ~SdlSession() { SDL_Quit(); }
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.25f;

}  // namespace

int App::Run(const std::function<void(World&, AssetDatabase&)>& onStart) {
    if (options_.headless) {
        // Never probe a console display or a sound card in a headless run.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    SdlSession sdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!sdl.ok) {
        if (!options_.headless) {
            Log::Error("no display to open a window on ({}); try --headless", SDL_GetError());
        } else {
            Log::Error("cannot start SDL: {}", SDL_GetError());
        }
        return 2;
    }

    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options_.headless && !std::getenv("SDL_VIDEODRIVER") &&
        (driver == "offscreen" || driver == "dummy")) {
        Log::Error("no display to open a window on; try --headless");
        return 2;
    }

    Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.headless) windowFlags |= SDL_WINDOW_HIDDEN;
    std::unique_ptr<SDL_Window, WindowDeleter> window(
        SDL_CreateWindow("Yamakaze", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.windowWidth,
                         options_.windowHeight, windowFlags));
    if (!window) {
        Log::Error("cannot open a window: {}{}", SDL_GetError(), options_.headless ? "" : "; try --headless");
        return 2;
    }
    // The accelerated renderer wherever there is one; software only as the last resort.
    const Uint32 accelerated = static_cast<Uint32>(SDL_RENDERER_ACCELERATED) |
                               (options_.headless ? 0u : static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC));
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(
        SDL_CreateRenderer(window.get(), -1, accelerated));
    if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer) {
        Log::Error("cannot create a renderer: {}", SDL_GetError());
        return 2;
    }

    const fs::path dataDir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Log::Error("cannot create the data folder {}: {}", dataDir.string(), ec.message());
        return 2;
    }

    RegisterEngineTypes();
    std::unique_ptr<AssetDatabase> assets;
    try {
        assets = std::make_unique<AssetDatabase>(options_.assetsDir);
    } catch (const LoadError& e) {
        Log::Error("{}", e.what());
        return 1;
    }
    Resources::SetDatabase(assets.get());
    DeviceServices services(dataDir);
    int exitCode = 0;
    {
        World world;
        world.random.Seed(options_.seed);
        world.SetSceneSource(assets.get());
        InstallEngineSystems(world);
        if (onStart) onStart(world, *assets);
        std::shared_ptr<SceneOperation> first;
        if (!options_.scene.empty()) first = world.LoadSceneAsync(options_.scene);

        Uint64 last = SDL_GetPerformanceCounter();
        bool running = true;
        while (running) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) running = false;
            }
            float dt = kHeadlessFrame;
            if (!options_.headless) {
                const Uint64 now = SDL_GetPerformanceCounter();
                dt = std::min(
                    static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency()),
                    kLongestFrame);
                last = now;
            }
            world.Tick(dt);
            if (first && first->IsDone()) {
                if (!first->Error().empty()) {
                    exitCode = 1;  // already logged by the world
                    running = false;
                }
                first.reset();
            }
            SDL_SetRenderDrawColor(renderer.get(), 0xef, 0xe6, 0xd2, 0xff);  // washi paper
            SDL_RenderClear(renderer.get());
            SDL_RenderPresent(renderer.get());
            if (options_.seconds >= 0 && world.time.unscaledTime + 1e-9 >= options_.seconds) running = false;
        }
    }
    Resources::SetDatabase(nullptr);
    return exitCode;
}

}  // namespace engine
