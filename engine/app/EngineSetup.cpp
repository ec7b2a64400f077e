#include "engine/app/EngineSetup.h"

#include <map>
#include <string>

#include "engine/core/Log.h"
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
#endif

namespace engine {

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

namespace {

// Libraries shared by every world of the run, one per folder, made on first use.
template <class T, class... A>
T& Shared(const std::string& key, A&&... args) {
    static std::map<std::string, std::unique_ptr<T>> libraries;
    auto& slot = libraries[key];
    if (!slot) slot = std::make_unique<T>(std::forward<A>(args)...);
    return *slot;
}

}  // namespace

void InstallEngineSystems(World& world, const EngineSettings& settings) {
    // Systems run in the order added within each phase of the frame.
#ifdef YAMAKAZE_HAS_INPUT
    auto& input = world.AddSystem<InputSystem>();
    input.SetScreenSize(settings.screenWidth, settings.screenHeight, settings.pixelsPerPoint);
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
    const auto animators = settings.assetsDir / "animators";
    auto& animatorLibrary = Shared<AnimatorLibrary>(animators.string(), animators);
    AnimatorLibrary::SetDefault(&animatorLibrary);
    world.AddSystem<AnimationSystem>(&animatorLibrary);
#endif
#ifdef YAMAKAZE_HAS_AUDIO
    AudioSettings audio;
    audio.folders = {settings.assetsDir / "audio"};
    audio.folders.insert(audio.folders.end(), settings.audioFolders.begin(), settings.audioFolders.end());
    audio.openDevice = settings.openAudioDevice;
    world.AddSystem<AudioSystem>(audio);
#endif
#ifdef YAMAKAZE_HAS_RENDER
#if YAMAKAZE_SVG_AT_RUNTIME
    const auto art = settings.assetsDir / "art";
    const auto cache =
        settings.dataDir.empty() ? std::filesystem::path{} : SpriteLibrary::CacheDirIn(settings.dataDir);
    auto& sprites = settings.svgAtRuntime
                        ? Shared<SpriteLibrary>(art.string() + "|" + cache.string(), art, cache)
                        : Shared<SpriteLibrary>(settings.atlasDir.string(), settings.atlasDir);
#else
    if (settings.svgAtRuntime) {
        Log::Warning(
            "this build reads only the cooked atlas (configure with -DYAMAKAZE_SVG_AT_RUNTIME=ON for SVG "
            "at run time); using {}",
            settings.atlasDir.string());
    }
    auto& sprites = Shared<SpriteLibrary>(settings.atlasDir.string(), settings.atlasDir);
#endif
    SpriteLibrary::SetCurrent(&sprites);
    // Shared materials that scene files name (colours, clip rectangles), before any scene loads.
    const auto materials = settings.assetsDir / "materials.json";
    if (std::filesystem::is_regular_file(materials)) MaterialLibrary::Current().LoadDefinitions(materials);
    if (settings.renderer) world.AddSystem<RenderSystem>(settings.renderer, &sprites);
    world.AddSystem<TextSystem>();
#endif
#ifdef YAMAKAZE_HAS_UI
    InstallUiSystems(world, settings.renderer);
#endif
#ifdef YAMAKAZE_HAS_SERVICES
    world.AddSystem<LocalAdService>(world);
#endif
    (void)world;
    (void)settings;
}

void ReleaseEngineGlobals() {
#ifdef YAMAKAZE_HAS_ANIM
    AnimatorLibrary::SetDefault(nullptr);
#endif
#ifdef YAMAKAZE_HAS_RENDER
    SpriteLibrary::SetCurrent(nullptr);
#endif
}

struct DeviceServices::State {
    explicit State(const std::filesystem::path& dir)
        : device(dir / "device.sqlite"), save(device, dir / "keys") {
        SaveStore::SetCurrent(&save);
    }
    ~State() {
        if (SaveStore::Current() == &save) SaveStore::SetCurrent(nullptr);
    }
    DeviceStore device;
    SaveStore save;
};

DeviceServices::DeviceServices(const std::filesystem::path& dataDir)
    : state_(std::make_unique<State>(dataDir)) {}
DeviceServices::~DeviceServices() = default;

}  // namespace engine
