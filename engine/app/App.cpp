#include "engine/app/App.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#if YAMAKAZE_WEB
#include <emscripten.h>
#endif

#include "engine/app/EngineSetup.h"
#include "engine/app/InstanceLock.h"
#include "engine/app/Screen.h"
#include "engine/app/Settings.h"
#include "engine/app/WebPage.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Platform.h"
#include "engine/prefs/SaveStore.h"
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

const CLI::Validator kNotEmpty(
    [](std::string& value) {
        return value.empty() ? std::string("an empty name names nothing") : std::string();
    },
    "");

namespace {

// CLI11 reads numbers with strtod and strtoull, which take "nan", "inf", "-1" (as 2^64-1) and
// out-of-range seeds without a word: these read the text themselves.
const CLI::Validator kSeconds(
    [](std::string& value) -> std::string {
        double seconds = 0;
        if (!ReadWholeDecimal(value, seconds) || !std::isfinite(seconds) || seconds < 0)
            return "expected a number of seconds >= 0, got \"" + value + "\"";
        return {};
    },
    "");

const CLI::Validator kSeed(
    [](std::string& value) -> std::string {
        std::uint64_t seed = 0;
        const char* end = value.data() + value.size();
        auto [stop, ec] = std::from_chars(value.data(), end, seed);
        if (ec != std::errc() || stop != end || value.empty())
            return "expected a whole number in 0..18446744073709551615, got \"" + value + "\"";
        value = std::to_string(seed);  // CLI11 would read a leading 0 as octal
        return {};
    },
    "");

}  // namespace

void AddAppOptions(CLI::App& cli, AppOptions& options) {
    cli.add_flag("--headless", options.headless,
                 "Run without a window: offscreen video, no sound, fixed 1/60 s frames");
    cli.add_option("--scene", options.scene, "Start from the scene with this name")->check(kNotEmpty);
    cli.add_option("--seconds", options.seconds, "Quit after this many seconds of game-clock time")
        ->check(kSeconds);
    cli.add_option("--seed", options.seed, "Seed of the random generator")->transform(kSeed);
    cli.add_option("--data-dir", options.dataDir,
                   "Where device data lives (default $XDG_DATA_HOME/yamakaze)");
    cli.add_option("--assets", options.assetsDir, "The assets folder")->check(CLI::ExistingDirectory);
    cli.add_option("--atlas", options.atlasOverride,
                   "The cooked sprite atlases: a folder with atlas.json (default: \"atlasDir\" in the "
                   "settings, else the build's own)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--fonts", options.fontsDir,
                   "Draw texts with the shipped faces of this folder (its fonts.json, as the build writes "
                   "to fonts/) instead of the installed fonts")
        ->check(CLI::ExistingDirectory);
#if YAMAKAZE_SVG_AT_RUNTIME
    cli.add_flag("--svg-art", options.svgAtRuntime,
                 "Draw the SVG files under <assets>/art, rasterised at run time, instead of the atlas");
#endif
    cli.add_option("--screenshot", options.screenshot, "Save the last frame as a PNG file before quitting");
    cli.add_option("--script", options.script,
                   "Play the steps of a script file (taps, drags, waits, checks), then quit: exit code 0 "
                   "when every step passed, 4 when one failed");
    cli.add_flag("--report-startup", options.reportStartup,
                 "Print a line when the first frame of the first scene has been presented");
}

fs::path AtlasDirFor(const AppOptions& options, const Settings& settings) {
    if (!options.atlasOverride.empty()) return options.atlasOverride;
    if (const std::string fromSettings = settings.Get("atlasDir"); !fromSettings.empty()) return fromSettings;
    return options.atlasDir;
}

fs::path DefaultDataDir(std::string* note) {
#if YAMAKAZE_WEB
    // The page keeps this folder in the browser's storage (IndexedDB), mounted before the game starts.
    (void)note;
    return kBrowserDataDir;
#else
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "yamakaze";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local/share/yamakaze";
    // Neither is set (a service, a bare container): the user's home from the user database.
    std::error_code ec;
    const passwd* user = ::getpwuid(::getuid());
    if (user && user->pw_dir && *user->pw_dir && fs::path(user->pw_dir) != "/" &&
        fs::is_directory(user->pw_dir, ec)) {
        const fs::path dir = fs::path(user->pw_dir) / ".local/share/yamakaze";
        if (note) *note = "HOME and XDG_DATA_HOME are not set: the game keeps its data in " + dir.string();
        return dir;
    }
    const fs::path here = fs::current_path(ec);
    const fs::path dir = (ec ? fs::path(".") : here) / "yamakaze-data";
    if (note) {
        *note =
            "HOME and XDG_DATA_HOME are not set and the user has no home folder: the game keeps its data "
            "in " +
            dir.string() + " (the working folder; pass --data-dir to choose)";
    }
    return dir;
#endif
}

namespace {
constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.25f;

struct SdlLifetime {
    ~SdlLifetime() { SDL_Quit(); }
};

// What the other threads make ready while the window opens.
struct Prepared {
    std::unique_ptr<EngineServices> services;
    fs::path atlasDir;
#ifdef YAMAKAZE_HAS_RENDER
    RenderSystem::PageReads pages;
    bool fromRecord = false;  // the pages the record lists (for a screen of its size)
#endif
};

// The atlas pages the first frame of a scene drew, on a screen of a size, kept in the data folder
// so that the next start reads them while its window opens.
struct FirstFramePages {
    std::string atlasDir;
    std::string outputSize;  // "1080x1920"
    std::vector<std::pair<int, int>> pages;
    bool operator==(const FirstFramePages&) const = default;
};

constexpr const char* kFirstFramePagesHeader = "yamakaze first frame pages 1";

fs::path FirstFramePagesFile(const fs::path& dataDir) {
    return dataDir / "cache" / "first-frame-pages";
}

// What the file says for `scene`; nothing when it is missing, is for another scene, or is not
// such a file (it only ever makes a start faster, so anything odd in it is ignored).
FirstFramePages ReadFirstFramePages(const fs::path& dataDir, const std::string& scene) {
    FirstFramePages out;
    if (scene.empty()) return out;
    std::ifstream in(FirstFramePagesFile(dataDir));
    std::string line;
    if (!in || !std::getline(in, line) || line != kFirstFramePagesHeader) return out;
    std::string recordedScene;
    if (!std::getline(in, recordedScene) || recordedScene != scene) return out;
    if (!std::getline(in, out.atlasDir) || !std::getline(in, out.outputSize)) return {};
    constexpr std::size_t kMostPages = 64;
    int set = 0, page = 0;
    while (out.pages.size() < kMostPages && in >> set >> page) {
        if (set < 0 || page < 0) return {};
        out.pages.emplace_back(set, page);
    }
    if (!in.eof()) return {};
    return out;
}

// Replaces the file in one rename, so that a start never reads half of it; a failure only costs
// the next start its head start, so it is not reported.
void WriteFirstFramePages(const fs::path& dataDir, const std::string& scene, const FirstFramePages& pages) {
    const fs::path file = FirstFramePagesFile(dataDir);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << kFirstFramePagesHeader << '\n'
            << scene << '\n'
            << pages.atlasDir << '\n'
            << pages.outputSize << '\n';
        for (const auto& [set, page] : pages.pages) out << set << ' ' << page << '\n';
        if (!out.flush()) {
            fs::remove(temporary, ec);
            return;
        }
    }
    fs::rename(temporary, file, ec);
    if (ec) fs::remove(temporary, ec);
}

void SetDisplayFromScreen(Display& display, const Screen& screen) {
    int width = 0, height = 0;
    float pixelsPerPoint = 1;
    screen.OutputSize(width, height, pixelsPerPoint);
    display.Set(width, height, pixelsPerPoint);
}
}  // namespace

std::string NameList(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += '"' + names[i] + '"';
    }
    return out.empty() ? "none" : out;
}

fs::path InstalledDataDir() {
    char* base = SDL_GetBasePath();  // the program's folder, with a trailing separator
    if (!base) return {};
    const fs::path bin(base);
    SDL_free(base);
    std::error_code ec;
    const fs::path share = (bin / ".." / "share" / "yamakaze").lexically_normal();
    if (bin.parent_path().filename() != "bin" || !fs::is_directory(share / "assets", ec)) return {};
    return share;
}

bool App::ScenesExist(const AssetDatabase& assets) const {
    const auto known = [&](const std::string& name) {
        if (assets.HasScene(name) || std::find(options_.programScenes.begin(), options_.programScenes.end(),
                                               name) != options_.programScenes.end())
            return true;
        Log::Error("no scene named \"{}\"; the scenes are {} (scene files are under {} and {})", name,
                   NameList(assets.SceneNames()), (assets.Root() / "scenes").string(),
                   (assets.Root() / "stages").string());
        return false;
    };
    if (!options_.scene.empty() && !known(options_.scene)) return false;
    return std::all_of(options_.checkScenes.begin(), options_.checkScenes.end(), known);
}

bool App::CanStart(AssetDatabase& assets) const {
    for (const std::string& name : options_.checkScenes) {
        try {
            (void)assets.BuildScene(name);
        } catch (const LoadError& e) {
            Log::Error("cannot load scene \"{}\": {}", name, e.what());
            return false;
        }
    }
    return true;
}

bool App::AskToQuit(Screen& screen) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Keep playing"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Quit"},
    };
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, screen.Window(), "Yamakaze", "Quit the game?",
                                 SDL_arraysize(buttons),     buttons,         nullptr};
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) == 0) return chosen == 1;
    // No dialog on this system: a second back within a few seconds is the answer.
    const Uint64 now = SDL_GetTicks64();
    const bool again = backAskedAt_ != 0 && now - backAskedAt_ < 3000;
    backAskedAt_ = now;
    if (!again) Log::Info("press back again to quit");
    return again;
}

// One run of the game: everything the frame loop uses, kept together on the heap so that the
// browser build can hand the loop to the browser (which calls Frame once per display frame, long
// after Run's stack is gone). Members end in the reverse of their order, as the locals of a
// single function would.
class App::Running {
public:
    // A copy of the app: in the browser build the run outlives the App that started it.
    explicit Running(const App& app)
        : app_(app), options_(app_.options_), runStart_(SDL_GetPerformanceCounter()) {}
    ~Running();

    // Everything up to the first frame; kGoOn when the loop should run, else the exit code.
    int Start(const std::function<void(World&, AssetDatabase&)>& onStart);
    // One frame; false once the run has ended (then Finish gives the exit code).
    bool Frame();
    int Finish();
    // Handles the events waiting, between frames (the browser build's page does so when it is
    // hidden, as it gets no more frames then).
    void PumpEvents();
    void FlushSave() {
        if (prepared_.services) prepared_.services->Save().Flush();
    }

    static constexpr int kGoOn = -1;

private:
    double SinceStart() const {
        return static_cast<double>(SDL_GetPerformanceCounter() - runStart_) * 1000.0 /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }
    // With --report-startup, where the time to the first frame goes: one line per phase ended.
    void Mark(const char* phase) const {
        if (!options_.reportStartup) return;
        std::printf("startup: %s done at %.1f ms\n", phase, SinceStart());
    }
    void HandleEvent(const SDL_Event& event);

    friend class App;

    App app_;
    AppOptions& options_;
    const Uint64 runStart_;
    std::unique_ptr<AssetDatabase> assets_;
    std::unique_ptr<ScriptRunner> runner_;
    fs::path dataDir_;
    std::unique_ptr<InstanceLock> lock_;
    EngineSettings settings_;
    FirstFramePages recorded_;
    std::optional<SdlLifetime> sdl_;  // SDL stops after the work below has ended
    std::future<Prepared> preparing_;
    std::unique_ptr<Screen> screen_;
    Prepared prepared_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Lifecycle> lifecycle_;
    std::string outputSize_;
    std::shared_ptr<SceneOperation> first_;
    Uint64 last_ = 0;
    bool running_ = true;
    bool firstShown_ = false;  // the first scene is loaded: the next frame presented shows it
    bool firstFramePending_ = false;
    bool pagesRecorded_ = false;
    bool firstAnnounced_ = false;
    int exitCode_ = 0;
};

int App::Running::Start(const std::function<void(World&, AssetDatabase&)>& onStart) {
    RegisterEngineTypes();
    Mark("component types");
    try {
        assets_ = std::make_unique<AssetDatabase>(options_.assetsDir);
    } catch (const LoadError& e) {
        Log::Error("{}", e.what());
        return kExitCannotShow;
    }
    Mark("asset index");
    // What the run was asked for is checked before any window or device: a wrong name fails the
    // same way with a display and without one.
    if (options_.startCheck) {
        if (const std::string problem = options_.startCheck(*assets_); !problem.empty()) {
            Log::Error("{}", problem);
            return kExitCannotShow;
        }
    }
    if (!app_.ScenesExist(*assets_)) return kExitCannotShow;
    // A broken script is refused before the game starts.
    if (!options_.script.empty()) {
        try {
            runner_ =
                std::make_unique<ScriptRunner>(ReadScript(options_.script), options_.scriptHooks, &std::cout);
        } catch (const ScriptError& e) {
            std::cerr << e.what() << '\n';
            return kExitCannotShow;
        }
    }

    std::string dataNote;
    dataDir_ = options_.dataDir.empty() ? DefaultDataDir(&dataNote) : options_.dataDir;
    if (!dataNote.empty()) Log::Warning("{}", dataNote);
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (ec) {
        Log::Error("cannot create the data folder {}: {}", dataDir_.string(), ec.message());
        return kExitNoDevice;
    }
    lock_ = std::make_unique<InstanceLock>(dataDir_);
    if (!lock_->Held()) {
        Log::Error("{}", lock_->Error());
        return lock_->HeldElsewhere() ? kExitAlreadyRunning : kExitNoDevice;
    }

    Mark("data folder");
    // While the window, the renderer and the graphics driver start on this thread, other threads
    // open the stores and the libraries and read the atlas pages the first frame drew last time.
    settings_.assetsDir = options_.assetsDir;
    settings_.dataDir = dataDir_;
    settings_.audioFolders = options_.audioFolders;
    settings_.svgAtRuntime = options_.svgAtRuntime;
    settings_.fontsDir = options_.fontsDir;
    settings_.openAudioDevice = true;  // headless runs get the dummy driver
    recorded_ = ReadFirstFramePages(dataDir_, options_.scene);
    // SDL finds out what the processor can do on first asking, without a lock: a thread that asks
    // while another is finding out may see no features at all, and pick the plain blitters (whose
    // rounding differs) for the rest of the run. Asked here, before the threads start.
    (void)SDL_HasSSE2();
    sdl_.emplace();
    preparing_ = std::async(kBackgroundLaunch, [this] {
        Prepared out;
        out.services = std::make_unique<EngineServices>(dataDir_);
        EngineSettings libraries = settings_;
        libraries.atlasDir = AtlasDirFor(options_, out.services->GetSettings());
        out.services->OpenLibraries(libraries);
        out.atlasDir = libraries.atlasDir;
#ifdef YAMAKAZE_HAS_RENDER
        // The pages the first frame drew last time; without that, those of the first scene's
        // sprites in both sets, on a guess.
        if (SpriteLibrary* sprites = out.services->Sprites()) {
            if (!recorded_.pages.empty() && recorded_.atlasDir == libraries.atlasDir.string()) {
                out.pages = RenderSystem::ReadPagesAhead(*sprites, recorded_.pages);
                out.fromRecord = true;
            } else if (!options_.scene.empty() && assets_->HasScene(options_.scene)) {
                out.pages = RenderSystem::ReadPagesAhead(
                    *sprites, RenderSystem::PagesOf(*sprites, assets_->StringsIn(options_.scene)));
            }
        }
#endif
        return out;
    });
    screen_ = std::make_unique<Screen>(Screen::Options{
        .headless = options_.headless, .width = options_.windowWidth, .height = options_.windowHeight});
    if (!screen_->Ok()) {
        Log::Error("{}{}", screen_->Error(), options_.headless ? "" : "; try --headless");
        return kExitNoDevice;
    }
    Mark("video and renderer");
    try {
        prepared_ = preparing_.get();
    } catch (const std::exception& e) {
        Log::Error("cannot open the data folder {}: {}", dataDir_.string(), e.what());
        return kExitNoDevice;
    }
    EngineServices& services = *prepared_.services;
    Mark("save store and libraries");
    settings_.atlasDir = prepared_.atlasDir;
    settings_.renderer = screen_->Renderer();
    world_ = std::make_unique<World>();
    World& world = *world_;
    SetDisplayFromScreen(world.display, *screen_);
    world.random.Seed(options_.seed);
    world.SetSceneSource(assets_.get());
    InstallServices(world, services, assets_.get());
    InstallEngineSystems(world, settings_);
    int outputWidth = 0, outputHeight = 0;
    float pixelsPerPoint = 1;
    screen_->OutputSize(outputWidth, outputHeight, pixelsPerPoint);
    outputSize_ = std::to_string(outputWidth) + "x" + std::to_string(outputHeight);
#ifdef YAMAKAZE_HAS_RENDER
    // Either way a guess (the record may be out of date): a page becomes a texture only when
    // the first frames draw from it. Pages recorded for another screen size are no use here.
    RenderSystem* render = world.GetSystem<RenderSystem>();
    if (render && services.Sprites() && (!prepared_.fromRecord || recorded_.outputSize == outputSize_))
        render->AdoptPageReads(*services.Sprites(), std::move(prepared_.pages), /*onlyIfDrawn=*/true);
    prepared_.pages.clear();  // waits for the reads not taken
#endif
    Mark("engine systems");
    if (onStart) onStart(world, *assets_);
    if (!app_.CanStart(*assets_)) return kExitCannotShow;
    Mark("start checks");
    if (!options_.scene.empty()) first_ = world.LoadSceneAsync(options_.scene);
    lifecycle_ = std::make_unique<Lifecycle>(options_.platform);
    last_ = SDL_GetPerformanceCounter();
    firstFramePending_ = options_.reportStartup;
    pagesRecorded_ = options_.scene.empty();
    return kGoOn;
}

void App::Running::HandleEvent(const SDL_Event& event) {
    World& world = *world_;
    if (event.type == SDL_QUIT) running_ = false;
    // Going to the background or coming back: let go of what no scene uses.
    if (event.type == SDL_APP_DIDENTERBACKGROUND || event.type == SDL_APP_DIDENTERFOREGROUND) {
        world.CollectUnused();
    }
    switch (PlatformEventOf(event)) {
        case PlatformEvent::Background: {
            // A phone stops the frames right after this event, and a browser those of a hidden
            // page: no time for a fade (its sound would go on at full volume).
            const bool framesStop =
                event.type == SDL_APP_WILLENTERBACKGROUND ||
                (kWebBuild && event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_HIDDEN);
            lifecycle_->ToBackground(world, framesStop ? 0.0f : Lifecycle::kFadeSeconds);
            break;
        }
        case PlatformEvent::Foreground:
            lifecycle_->ToForeground(world);
            break;
        case PlatformEvent::Back:
            // A page cannot close itself: there the title's back asks nothing and the game goes on.
            if (lifecycle_->Back(world) == BackAnswer::AskToQuit && !kWebBuild && app_.AskToQuit(*screen_))
                running_ = false;
            break;
        case PlatformEvent::ToggleFullscreen:
            screen_->ToggleFullscreen();
            break;
        case PlatformEvent::None:
            break;
    }
#ifdef YAMAKAZE_HAS_INPUT
    Input::HandleEvent(world, event);
#endif
#ifdef YAMAKAZE_HAS_UI
    Ui::HandleEvent(world, event);
#endif
}

void App::Running::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

bool App::Running::Frame() {
    World& world = *world_;
    PumpEvents();
    SetDisplayFromScreen(world.display, *screen_);  // the window may have been resized
    float dt = kHeadlessFrame;
    if (!options_.headless) {
        const Uint64 now = SDL_GetPerformanceCounter();
        dt = std::min(static_cast<float>(now - last_) / static_cast<float>(SDL_GetPerformanceFrequency()),
                      kLongestFrame);
        last_ = now;
    }
    // The script looks at the world as the last frame left it and queues this frame's input.
    if (runner_ && runner_->Frame(world) != ScriptRunner::State::Running) running_ = false;
    if (running_) {
        lifecycle_->Tick(dt);
        world.Tick(dt);  // its last phase draws the frame
        if (firstFramePending_) Mark("first frame built and drawn");
    }
    if (first_ && first_->IsDone()) {
        if (!first_->Error().empty()) {
            exitCode_ = kExitCannotShow;  // already logged by the world
            running_ = false;
        }
        first_.reset();
        firstShown_ = true;
    }
    if (options_.seconds >= 0 && world.time.unscaledTime + 1e-9 >= options_.seconds) {
        running_ = false;
        if (runner_) runner_->Interrupt("time ran out");
    }
    if (!running_ && runner_) runner_->Interrupt("the game was closed");
    if (!running_ && runner_ && runner_->GetState() == ScriptRunner::State::Failed && exitCode_ == 0) {
        std::cerr << runner_->Failure() << '\n';
        exitCode_ = kExitScriptFailed;
    }
#ifdef YAMAKAZE_HAS_RENDER
    if (!running_ && !options_.screenshot.empty()) {
        auto* render = world.GetSystem<RenderSystem>();
        if (!render || !render->SaveScreenshot(options_.screenshot)) {
            Log::Error("cannot save the screenshot {}", options_.screenshot.string());
            exitCode_ = exitCode_ ? exitCode_ : 1;
        }
    }
#endif
    screen_->Present();
    if (options_.reportStartup && (firstShown_ || options_.scene.empty())) {
        std::printf("startup: first frame presented %.1f ms after the run began\n", SinceStart());
        std::fflush(stdout);
        options_.reportStartup = false;
        firstFramePending_ = false;
    }
#if YAMAKAZE_WEB
    if (firstShown_ && !firstAnnounced_) {
        firstAnnounced_ = true;
        WebPage::FirstFrame();
    }
#endif
#ifdef YAMAKAZE_HAS_RENDER
    if (firstShown_ && !pagesRecorded_) {
        pagesRecorded_ = true;
        if (RenderSystem* render = world.GetSystem<RenderSystem>()) {
            const FirstFramePages drawn{settings_.atlasDir.string(), outputSize_, render->PagesInUse()};
            if (!(drawn == recorded_)) WriteFirstFramePages(dataDir_, options_.scene, drawn);
        }
    }
#endif
    return running_;
}

int App::Running::Finish() {
    // However the run ends, what was saved reaches the disk before the stores close.
    FlushSave();
    return exitCode_;
}

App::Running::~Running() {
#if YAMAKAZE_WEB
    WebPage::Detach();
#endif
}

#if YAMAKAZE_WEB
int App::LoopUntilDone(std::unique_ptr<Running> run) {
    // The browser calls the frame once per display frame. The run lives as long as the page: this
    // never returns (the browser unwinds the stack to its event loop), so it is not freed here.
    Running* running = run.release();
    WebPage::Attach(
        *running->world_, running->options_.scriptHooks, [running] { running->PumpEvents(); },
        [running] { running->FlushSave(); });
    emscripten_set_main_loop_arg(
        [](void* arg) {
            auto* r = static_cast<Running*>(arg);
            if (r->Frame()) return;
            WebPage::Ended(r->Finish());
            emscripten_cancel_main_loop();
        },
        running, 0, true);
    return 0;
}
#else
int App::LoopUntilDone(std::unique_ptr<Running> run) {
    while (run->Frame()) {
    }
    return run->Finish();
}
#endif

int App::Run(const std::function<void(World&, AssetDatabase&)>& onStart) {
    auto run = std::make_unique<Running>(*this);
    if (const int code = run->Start(onStart); code != Running::kGoOn) {
        WebPage::Ended(code);  // the page says the game could not start, instead of loading for ever
        return code;
    }
    return LoopUntilDone(std::move(run));
}

}  // namespace engine
