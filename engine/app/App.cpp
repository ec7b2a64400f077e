#include "engine/app/App.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>

#include "engine/app/EngineSetup.h"
#include "engine/app/Screen.h"
#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#ifdef YAMAKAZE_HAS_INPUT
#include "engine/input/Input.h"
#endif
#ifdef YAMAKAZE_HAS_RENDER
#include "engine/render/RenderSystem.h"
#endif
#ifdef YAMAKAZE_HAS_UI
#include "engine/ui/Ui.h"
#endif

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
    cli.add_option("--atlas", options.atlasOverride,
                   "The cooked sprite atlases: a folder with atlas.json (default: \"atlasDir\" in the "
                   "settings, else the build's own)")
        ->check(CLI::ExistingDirectory);
#if YAMAKAZE_SVG_AT_RUNTIME
    cli.add_flag("--svg-art", options.svgAtRuntime,
                 "Draw the SVG files under <assets>/art, rasterised at run time, instead of the atlas");
#endif
    cli.add_option("--screenshot", options.screenshot, "Save the last frame as a PNG file before quitting");
}

fs::path AtlasDirFor(const AppOptions& options, const Settings& settings) {
    if (!options.atlasOverride.empty()) return options.atlasOverride;
    if (const std::string fromSettings = settings.Get("atlasDir"); !fromSettings.empty()) return fromSettings;
    return options.atlasDir;
}

fs::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "yamakaze";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local/share/yamakaze";
    return fs::current_path() / "yamakaze-data";
}

namespace {
constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.25f;

struct SdlLifetime {
    ~SdlLifetime() { SDL_Quit(); }
};

void SetDisplayFromScreen(Display& display, const Screen& screen) {
    int width = 0, height = 0;
    float pixelsPerPoint = 1;
    screen.OutputSize(width, height, pixelsPerPoint);
    display.Set(width, height, pixelsPerPoint);
}
}  // namespace

int App::Run(const std::function<void(World&, AssetDatabase&)>& onStart) {
    SdlLifetime sdl;
    Screen screen(
        {.headless = options_.headless, .width = options_.windowWidth, .height = options_.windowHeight});
    if (!screen.Ok()) {
        Log::Error("{}{}", screen.Error(), options_.headless ? "" : "; try --headless");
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
    EngineServices services(dataDir);
    int exitCode = 0;
    {
        EngineSettings settings;
        settings.assetsDir = options_.assetsDir;
        settings.dataDir = dataDir;
        settings.audioFolders = options_.audioFolders;
        settings.atlasDir = AtlasDirFor(options_, services.GetSettings());
        settings.svgAtRuntime = options_.svgAtRuntime;
        settings.openAudioDevice = true;  // headless runs get the dummy driver
        settings.renderer = screen.Renderer();

        services.OpenLibraries(settings);
        World world;
        SetDisplayFromScreen(world.display, screen);
        world.random.Seed(options_.seed);
        world.SetSceneSource(assets.get());
        InstallServices(world, services, assets.get());
        InstallEngineSystems(world, settings);
        if (onStart) onStart(world, *assets);
        std::shared_ptr<SceneOperation> first;
        if (!options_.scene.empty()) first = world.LoadSceneAsync(options_.scene);

        Uint64 last = SDL_GetPerformanceCounter();
        bool running = true;
        while (running) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) running = false;
                // Going to the background or coming back: let go of what no scene uses.
                if (event.type == SDL_APP_DIDENTERBACKGROUND || event.type == SDL_APP_DIDENTERFOREGROUND) {
                    world.CollectUnused();
                }
#ifdef YAMAKAZE_HAS_INPUT
                Input::HandleEvent(world, event);
#endif
#ifdef YAMAKAZE_HAS_UI
                Ui::HandleEvent(world, event);
#endif
            }
            SetDisplayFromScreen(world.display, screen);  // the window may have been resized
            float dt = kHeadlessFrame;
            if (!options_.headless) {
                const Uint64 now = SDL_GetPerformanceCounter();
                dt = std::min(
                    static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency()),
                    kLongestFrame);
                last = now;
            }
            world.Tick(dt);  // its last phase draws the frame
            if (first && first->IsDone()) {
                if (!first->Error().empty()) {
                    exitCode = 1;  // already logged by the world
                    running = false;
                }
                first.reset();
            }
            if (options_.seconds >= 0 && world.time.unscaledTime + 1e-9 >= options_.seconds) running = false;
#ifdef YAMAKAZE_HAS_RENDER
            if (!running && !options_.screenshot.empty()) {
                auto* render = world.GetSystem<RenderSystem>();
                if (!render || !render->SaveScreenshot(options_.screenshot)) {
                    Log::Error("cannot save the screenshot {}", options_.screenshot.string());
                    exitCode = exitCode ? exitCode : 1;
                }
            }
#endif
            screen.Present();
        }
    }
    return exitCode;
}

}  // namespace engine
