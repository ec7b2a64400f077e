/*
 * Builds the engine's shared services and connects them, with the systems that use them, to a
 * world. EngineServices owns the settings, the stores and the asset libraries; the world gets
 * plain pointers to them, so the services must outlive it. The calls depend on their order:
 * OpenLibraries creates what InstallServices publishes, and InstallEngineSystems hands those
 * libraries to the systems it constructs. Each optional module is compiled in by its own
 * YAMAKAZE_HAS_ macro, and a build without it skips its steps here.
 */
#include "engine/app/EngineSetup.h"

#include <string>

#include "engine/app/Settings.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/prefs/DeviceStore.h"
#include "engine/prefs/SaveStore.h"
#ifdef YAMAKAZE_HAS_TWEEN
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#endif
#ifdef YAMAKAZE_HAS_PHYSICS
#include "engine/physics/Physics2D.h"
#endif
#ifdef YAMAKAZE_HAS_INPUT
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#endif
#ifdef YAMAKAZE_HAS_RENDER
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TextSystem.h"
#endif
#ifdef YAMAKAZE_HAS_AUDIO
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#endif
#ifdef YAMAKAZE_HAS_ANIM
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorLibrary.h"
#endif
#ifdef YAMAKAZE_HAS_UI
#include "engine/ui/Ui.h"
#endif
#ifdef YAMAKAZE_HAS_SERVICES
#include "engine/services/InterstitialAd.h"
#include "engine/services/LocalGamesService.h"
#endif

namespace engine {

// The initializer of a function-local static runs once, even with several threads calling, so
// repeated calls register nothing twice.
void RegisterEngineTypes() {
    static const bool registered = [] {
        RegisterPrefsTypes();
#ifdef YAMAKAZE_HAS_TWEEN
        RegisterTweenTypes();
#endif
#ifdef YAMAKAZE_HAS_PHYSICS
        RegisterPhysicsTypes();
#endif
#ifdef YAMAKAZE_HAS_INPUT
        RegisterInputTypes();
#endif
#ifdef YAMAKAZE_HAS_RENDER
        RegisterRenderTypes();
        RegisterRenderCameraTypes();
        RegisterTextTypes();
#endif
#ifdef YAMAKAZE_HAS_AUDIO
        RegisterAudioTypes();
#endif
#ifdef YAMAKAZE_HAS_UI
        RegisterUiTypes();
#endif
        // Animators bind properties of the other modules' components: register them last.
#ifdef YAMAKAZE_HAS_ANIM
        RegisterAnimTypes();
#endif
        return true;
    }();
    (void)registered;
}

// Member order matters: members are built from top to bottom and destroyed in reverse. The save
// store is constructed from the device store, so `device` has to stay declared above `save`.
struct EngineServices::State {
    explicit State(const std::filesystem::path& dir)
        : device(dir / "device.sqlite", {.keyDir = dir / "keys"}), save(device, dir / "keys") {
        // Runs after the member initializers, so the stores are already constructed when the
        // settings are read; neither can take a value from them.
        settings.Load(dir);
    }
    Settings settings;
    DeviceStore device;
    SaveStore save;
    bool librariesOpen = false;
#ifdef YAMAKAZE_HAS_ANIM
    std::unique_ptr<AnimatorLibrary> animators;
#endif
#ifdef YAMAKAZE_HAS_RENDER
    // Null until OpenLibraries runs; so is `animators`. The material library is a plain member and
    // exists from the start.
    std::unique_ptr<SpriteLibrary> sprites;
    MaterialLibrary materials;
#endif
};

EngineServices::EngineServices(const std::filesystem::path& dataDir)
    : state_(std::make_unique<State>(dataDir)) {}
// Defined here because destroying the unique_ptr needs the complete State type.
EngineServices::~EngineServices() = default;

Settings& EngineServices::GetSettings() {
    return state_->settings;
}

SaveStore& EngineServices::Save() {
    return state_->save;
}

// Null before OpenLibraries and in builds without the render module, so callers have to check.
SpriteLibrary* EngineServices::Sprites() {
#ifdef YAMAKAZE_HAS_RENDER
    return state_->sprites.get();
#else
    return nullptr;
#endif
}

// Only the first call has an effect: a later one returns at once, even when its settings name
// other folders.
void EngineServices::OpenLibraries(const EngineSettings& settings) {
    if (state_->librariesOpen) return;
    state_->librariesOpen = true;
#ifdef YAMAKAZE_HAS_ANIM
    state_->animators = std::make_unique<AnimatorLibrary>(settings.assetsDir / "animators");
#endif
#ifdef YAMAKAZE_HAS_RENDER
#if YAMAKAZE_SVG_AT_RUNTIME
    if (settings.svgAtRuntime) {
        // Without a data folder the cache path stays empty instead of becoming a path relative to
        // the working directory.
        const auto cache =
            settings.dataDir.empty() ? std::filesystem::path{} : SpriteLibrary::CacheDirIn(settings.dataDir);
        state_->sprites = std::make_unique<SpriteLibrary>(settings.assetsDir / "art", cache);
    }
#else
    if (settings.svgAtRuntime) {
        Log::Warning(
            "this build reads only the cooked atlas (configure with -DYAMAKAZE_SVG_AT_RUNTIME=ON for SVG "
            "at run time); using {}",
            settings.atlasDir.string());
    }
#endif
    // The cooked atlas is the fallback for both builds: `sprites` is still null here unless the
    // SVG branch above filled it.
    if (!state_->sprites) state_->sprites = std::make_unique<SpriteLibrary>(settings.atlasDir);
    // Shared materials that scene files name (colours, clip rectangles), before any scene loads.
    const auto materials = settings.assetsDir / "materials.json";
    // The file is optional; without it no shared definitions are loaded.
    if (std::filesystem::is_regular_file(materials)) state_->materials.LoadDefinitions(materials);
#endif
    (void)settings;
}

// Call after OpenLibraries, or the animator and sprite pointers published here are null. The asset
// database may be null.
void InstallServices(World& world, EngineServices& services, AssetDatabase* assets) {
    EngineServices::State& s = *services.state_;
    world.SetService<Settings>(&s.settings);
    world.SetService<DeviceStore>(&s.device);
    world.SetService<SaveStore>(&s.save);
    world.AddSystem<SaveCommitSystem>();  // the frame's writes: one commit at its end
    world.SetService<AssetDatabase>(assets);
    // Without an asset database the Set calls below write to this local set, which is dropped on
    // return, so they need no null checks.
    ServiceSet none;
    ServiceSet& readers = assets ? assets->ReaderServices() : none;
#ifdef YAMAKAZE_HAS_ANIM
    world.SetService<AnimatorLibrary>(s.animators.get());
    readers.Set<AnimatorLibrary>(s.animators.get());
#endif
#ifdef YAMAKAZE_HAS_RENDER
    world.SetService<SpriteLibrary>(s.sprites.get());
    world.SetService<MaterialLibrary>(&s.materials);
    readers.Set<SpriteLibrary>(s.sprites.get());
    readers.Set<MaterialLibrary>(&s.materials);
#endif
}

// Does nothing when the renderer or asset database is absent, or the scene name is empty or
// unknown, so callers need not check first.
void ReadSceneAhead(World& world, const std::string& scene) {
#ifdef YAMAKAZE_HAS_RENDER
    RenderSystem* render = world.GetSystem<RenderSystem>();
    AssetDatabase* assets = world.Service<AssetDatabase>();
    if (!render || !assets || scene.empty() || !assets->HasScene(scene)) return;
    render->ReadAhead(assets->StringsIn(scene));
#else
    (void)world;
    (void)scene;
#endif
}

void ReadSpritesAhead(World& world, const std::set<std::string>& sprites, bool keep) {
#ifdef YAMAKAZE_HAS_RENDER
    if (RenderSystem* render = world.GetSystem<RenderSystem>()) render->ReadAhead(sprites, keep);
#else
    (void)world;
    (void)sprites;
    (void)keep;
#endif
}

// Call after InstallServices: the animation and render systems take their library pointers from
// the world when they are constructed, and would not notice one set later.
void InstallEngineSystems(World& world, const EngineSettings& settings) {
    // Systems run in the order added within each phase of the frame.
#ifdef YAMAKAZE_HAS_INPUT
    world.AddSystem<InputSystem>();
#endif
#ifdef YAMAKAZE_HAS_PHYSICS
    world.AddSystem<Physics2D>();
#endif
#ifdef YAMAKAZE_HAS_INPUT
    world.AddSystem<EventSystem>();
#endif
#ifdef YAMAKAZE_HAS_TWEEN
    world.AddSystem<TweenSystem>(world);
#endif
#ifdef YAMAKAZE_HAS_ANIM
    world.AddSystem<AnimationSystem>(world.Service<AnimatorLibrary>());
#endif
#ifdef YAMAKAZE_HAS_AUDIO
    AudioSettings audio;
    audio.folders = {settings.assetsDir / "audio"};
    // The game's own folder stays first: extra folders {a, b} give {assets/audio, a, b}.
    audio.folders.insert(audio.folders.end(), settings.audioFolders.begin(), settings.audioFolders.end());
    audio.openDevice = settings.openAudioDevice;
    world.AddSystem<AudioSystem>(audio);
#endif
#ifdef YAMAKAZE_HAS_RENDER
    // With no renderer there is no RenderSystem, which turns both read-ahead functions into
    // no-ops; the text system is added either way.
    if (settings.renderer) world.AddSystem<RenderSystem>(settings.renderer, world.Service<SpriteLibrary>());
    FontLibrary::Options fonts;
    if (!settings.fontsDir.empty()) fonts.shippedFonts = settings.fontsDir.string();
    world.AddSystem<TextSystem>(std::move(fonts));
#endif
#ifdef YAMAKAZE_HAS_UI
    InstallUiSystems(world, settings.renderer);
#endif
#ifdef YAMAKAZE_HAS_SERVICES
    world.AddSystem<LocalAdService>(world);
    // The games-service identifiers are build settings, read when the service needs them.
    world.AddSystem<LocalGamesService>(world, [&world](std::string_view name) {
        // Looked up on each call, so a settings object replaced in the world is picked up; with
        // none, the answer is an empty string. The lambda refers to the world, so it must not be
        // called after the world is gone.
        const Settings* s = world.Service<Settings>();
        return s ? s->Get(name) : std::string();
    });
#endif
    (void)world;
    (void)settings;
}

}  // namespace engine
