/*
 * Builds a complete world with its services, libraries and systems, then drives it by hand, one
 * fixed frame at a time. Step does the ticking: Advance, RunUntil, Load and RunScript are loops or
 * arithmetic around it, so errors raised in their frames pass through its check. The time limits
 * read the world's unscaled clock, which makes them independent of the game's time scale. Load
 * changes how Step treats errors while a scene is coming in.
 */
#include "engine/app/Harness.h"

#include <SDL.h>

#include <cmath>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "engine/app/EngineSetup.h"
#include "engine/app/Screen.h"
#ifdef YAMAKAZE_HAS_RENDER
#include "engine/render/RenderSystem.h"
#endif

namespace engine {

// The order matters: the screen exists before its renderer goes into the settings, the libraries
// open before InstallServices hands them out, and the services are in the world before the systems
// are installed.
Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
    Log::ForgetSaid();  // a new run says its "once" messages again
    RegisterEngineTypes();
    dataDir_ = options_.dataDir;
    if (dataDir_.empty()) {
        static int counter = 0;
        // Process id and counter keep harnesses apart, within one process and between processes
        // running together: the second one in process 4321 gets yamakaze-harness-4321-2.
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("yamakaze-harness-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // A process that died without cleaning up may have had the same id; its leftovers must not
        // become this run's save data.
        std::filesystem::remove_all(dataDir_);
        ownsDataDir_ = true;
    }
    std::filesystem::create_directories(dataDir_);
    services_ = std::make_unique<EngineServices>(dataDir_);
    assets_ = options_.assetIndex ? std::make_unique<AssetDatabase>(options_.assetIndex)
                                  : std::make_unique<AssetDatabase>(options_.assets);
    EngineSettings settings;
    settings.assetsDir = options_.assets;
    settings.dataDir = dataDir_;
    settings.audioFolders = options_.audioFolders;
    settings.atlasDir = options_.atlasDir;
    settings.fontsDir = options_.fontsDir;
    settings.openAudioDevice = options_.openAudioDevice;
    if (options_.openAudioDevice && !SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (options_.render) {
        screen_ = std::make_unique<Screen>(Screen::Options{
            .headless = true, .width = options_.screenWidth, .height = options_.screenHeight});
        if (!screen_->Ok()) throw std::runtime_error("no offscreen screen to draw on: " + screen_->Error());
        settings.renderer = screen_->Renderer();
    }
    services_->OpenLibraries(settings);
    world_ = std::make_unique<World>();
    world_->display.Set(options_.screenWidth, options_.screenHeight);
    world_->random.Seed(options_.seed);
    world_->SetSceneSource(assets_.get());
    InstallServices(*world_, *services_, assets_.get());
    InstallEngineSystems(*world_, settings);
}

Harness::~Harness() {
    world_.reset();  // first: its components may use the services below until they are gone
    screen_.reset();
    assets_.reset();
    services_.reset();
    std::error_code ec;
    // Only a folder made here is removed, never one the caller passed in. The error code overload
    // keeps a failed removal from throwing out of the destructor.
    if (ownsDataDir_) std::filesystem::remove_all(dataDir_, ec);
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        world_->Tick(options_.frameSeconds);
        if (screen_) screen_->Present();
        // Taken on every frame, even when errors are not to throw, so that an old message is not
        // blamed on a later frame.
        std::vector<std::string> logged = logErrors_.Take();
        const auto& errors = world_->Errors();
        const bool worldError = errors.size() > errorsSeen_;
        const std::string first = worldError ? errors[errorsSeen_] : std::string();
        // Moved on before any throw, so a caller that catches the exception and steps again does
        // not get the same world error twice.
        errorsSeen_ = errors.size();
        if (!options_.failOnError) {
            if (loading_) loadErrors_.insert(loadErrors_.end(), logged.begin(), logged.end());
            continue;
        }
        const std::string frame = std::to_string(world_->time.frameCount);
        // A world error is logged too: it is reported once, as the world's.
        if (worldError) throw std::runtime_error("error in frame " + frame + ": " + first);
        if (!logged.empty()) {
            const std::string more =
                logged.size() > 1 ? " (and " + std::to_string(logged.size() - 1) + " more)" : "";
            throw std::runtime_error("unexpected error logged by frame " + frame + ": " + logged.front() +
                                     more);
        }
    }
}

void Harness::Advance(double seconds) {
    // Rounds to the nearest frame count. The float 1/60 is slightly above the true value, so 2.0
    // seconds gives about 119.99999 frames; truncating would run 119 instead of 120.
    Step(static_cast<int>(std::lround(seconds / options_.frameSeconds)));
}

bool Harness::RunUntil(const std::function<bool()>& done, double limitSeconds) {
    const double end = world_->time.unscaledTime + limitSeconds;
    // The condition is tested before the clock: one that already holds runs no frame, and one that
    // comes true on the last allowed frame still counts.
    while (!done()) {
        if (world_->time.unscaledTime >= end) return false;
        Step();
    }
    return true;
}

// Steps with failOnError off, so Step collects logged errors in loadErrors_ instead of throwing
// midway. The caller's setting is put back before anything is reported, and the load's own error
// takes precedence over logged ones.
Scene& Harness::Load(const std::string& name) {
    auto op = world_->LoadSceneAsync(name);
    const bool failOnError = options_.failOnError;
    options_.failOnError = false;  // report the load's own error below instead
    loading_ = true;
    loadErrors_.clear();
    while (!op->IsDone()) Step();
    loading_ = false;
    options_.failOnError = failOnError;
    const std::vector<std::string> logged = std::exchange(loadErrors_, {});
    if (!op->Error().empty()) throw LoadError(op->Error());
    if (failOnError && !logged.empty()) {
        throw std::runtime_error("unexpected error logged while scene \"" + name +
                                 "\" loaded: " + logged.front());
    }
    return *world_->GetScene(name);
}

bool Harness::Screenshot(const std::filesystem::path& path) {
#ifdef YAMAKAZE_HAS_RENDER
    if (auto* render = world_->GetSystem<RenderSystem>()) return render->SaveScreenshot(path);
#endif
    (void)path;
    return false;
}

bool Harness::RunScript(ScriptRunner& runner, double limitSeconds) {
    const double end = world_->time.unscaledTime + limitSeconds;
    while (runner.Frame(*world_) == ScriptRunner::State::Running) {
        // The small tolerance absorbs rounding in the summed frame times, which could otherwise
        // leave the clock just short of the limit and grant one more frame.
        if (world_->time.unscaledTime + 1e-9 >= end) {
            runner.Interrupt("time ran out");
            break;
        }
        Step();
    }
    return runner.GetState() == ScriptRunner::State::Passed;
}

Object& Harness::Get(std::string_view nameOrPath) {
    Object* o = world_->Find(nameOrPath);
    if (!o) throw std::runtime_error("no active object \"" + std::string(nameOrPath) + "\"");
    return *o;
}

}  // namespace engine
