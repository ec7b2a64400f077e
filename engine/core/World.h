#pragma once
// The world: the loaded scenes, the frame loop, time, the random generator, routines and the
// engine systems (physics, input, tweens, ...) that hook into the frame.
//
// One frame: input -> fixed steps (FixedUpdate, physics step, contacts) -> pointer events ->
// Start / Update -> routines -> tweens -> animators -> LateUpdate -> pending scene loads and
// unloads, destroys -> render.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Display.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"

namespace engine {

/// An engine service that takes part in the frame; each hook runs once per frame (FixedStep once
/// per fixed step) in the order the systems were added.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void Attached(World&) {}         ///< once, when added to its world
    virtual void BeginFrame(World&) {}       ///< input
    virtual void FixedStep(World&) {}        ///< after FixedUpdate: physics step and contacts
    virtual void AfterFixedSteps(World&) {}  ///< pointer events
    virtual void AfterRoutines(World&) {}    ///< tweens
    virtual void Animate(World&) {}          ///< animators and animation events
    virtual void EndFrame(World&) {}         ///< drawing
    /// Drop cached resources that no loaded scene uses (pictures, sounds); asked for at scene changes.
    virtual void CollectUnused(World&) {}
};

/// Builds scenes by name (the asset database reads them from scene files).
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool HasScene(std::string_view name) const = 0;
    /// Builds the whole scene or throws LoadError; never returns half a scene.
    virtual std::unique_ptr<Scene> BuildScene(const std::string& name) = 0;
};

/// A pending scene load or unload; done on a later frame than the request.
class SceneOperation {
public:
    bool IsDone() const { return done_; }
    /// Empty on success; otherwise why the load or unload failed (already logged).
    const std::string& Error() const { return error_; }
    const std::string& SceneName() const { return scene_; }

private:
    friend class World;
    std::string scene_;
    bool load_ = true;
    bool done_ = false;
    std::string error_;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time time;
    Random random;
    /// The screen this world is drawn on (the app and the harness keep it current).
    Display display;

    /// Advances one frame by `realSeconds` of real time.
    void Tick(float realSeconds);

    // --- Scenes --------------------------------------------------------------------------------
    void SetSceneSource(SceneSource* source) { source_ = source; }
    /// A scene built by code, for tests and tools; takes precedence over the scene source.
    void RegisterScene(std::string name, std::function<void(Scene&)> build);
    /// Loads a scene next to the loaded ones. Its objects are created and their Awake / OnEnable run
    /// at the end of this frame; the operation reads done from then on.
    std::shared_ptr<SceneOperation> LoadSceneAsync(std::string name);
    /// Unloads a loaded scene at the end of this frame, destroying its objects.
    std::shared_ptr<SceneOperation> UnloadSceneAsync(std::string name);
    bool IsSceneLoaded(std::string_view name) const;
    /// Whether a load of this name can find the scene: registered by code or known to the source.
    bool CanLoadScene(std::string_view name) const;
    /// True while a load of the scene has been asked for and has not finished yet.
    bool IsSceneLoading(std::string_view name) const;
    Scene* GetScene(std::string_view name) const;
    /// Creates and loads an empty scene at once (code-built worlds, tests).
    Scene& CreateScene(std::string name);
    /// The scene new objects go into: the first loaded scene.
    Scene* ActiveScene() const;
    /// Moves a root object into the scene that is never unloaded.
    void DontDestroyOnLoad(Object& object);
    std::vector<Scene*> LoadedScenes() const;

    // --- Objects -------------------------------------------------------------------------------
    /// An active object by name, or by path ("Canvas/Panel/Button") from a root, in load order.
    Object* Find(std::string_view nameOrPath) const;
    /// The first active object with the tag, and all of them in hierarchy order.
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindGameObjectsWithTag(std::string_view tag) const;
    /// Components of type T on active objects, in hierarchy order.
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        ForEachActive([&](Object& o) {
            for (auto* c : o.GetComponents<T>()) out.push_back(c);
        });
        return out;
    }
    /// Calls `fn` for each active object of the loaded scenes, pre-order.
    void ForEachActive(const std::function<void(Object&)>& fn) const;

    /// A deep copy of `original` (components by their registered fields, references inside the copy
    /// pointing into the copy), named original's name + "(Clone)", under `parent` or a root of the
    /// active scene. Awake / OnEnable run at once when it lands in a loaded scene and is active.
    Object& Instantiate(const Object& original, Transform* parent = nullptr);
    Object& Instantiate(const Object& original, Vec3 position, float rotation = 0);
    /// A deep copy that belongs to no scene yet (same name); add it with Scene::AddRoot.
    static std::unique_ptr<Object> Clone(const Object& original);
    /// Destroys the object (and its children) at the end of this frame, or `delay` game seconds later.
    void Destroy(Object& object, float delay = 0);
    void Destroy(Component& component);
    /// Destroys at once. Not from inside the object's own hooks: use Destroy there.
    void DestroyImmediate(Object& object);

    // --- Systems -------------------------------------------------------------------------------
    template <class S, class... A>
    S& AddSystem(A&&... args) {
        auto system = std::make_unique<S>(std::forward<A>(args)...);
        S& ref = *system;
        systems_.push_back(std::move(system));
        systemLookups_.clear();
        ref.Attached(*this);
        return ref;
    }
    /// The first system that is an S, or nullptr. Systems and their components ask for one every
    /// frame: the answer (also "none") is kept per type until a system is added.
    template <class S>
    S* GetSystem() const {
        const std::size_t slot = SystemSlot<S>();
        if (slot < systemLookups_.size() && systemLookups_[slot].known)
            return static_cast<S*>(systemLookups_[slot].system);
        S* found = nullptr;
        for (const auto& s : systems_) {
            if ((found = dynamic_cast<S*>(s.get()))) break;
        }
        if (slot >= systemLookups_.size()) systemLookups_.resize(slot + 1);
        systemLookups_[slot] = {true, found};
        return found;
    }

    /// Asks every system to let go of cached resources no loaded scene uses.
    void CollectUnused() {
        for (auto& s : systems_) s->CollectUnused(*this);
    }

    // --- Services ------------------------------------------------------------------------------
    /// The service of type T this world was given (InstallServices in engine/app), or nullptr.
    /// Components reach the save store, the libraries and the rest through here.
    template <class T>
    T* Service() const {
        return services_.Get<T>();
    }
    /// Gives the world a service it does not own (nullptr takes it away); the caller keeps it
    /// alive for as long as the world may use it.
    template <class T>
    void SetService(T* service) {
        services_.Set<T>(service);
    }
    const ServiceSet& Services() const { return services_; }
    /// The world's own instance of T (per-world registries such as the enabled cameras), made on
    /// first use and destroyed with the world, after its scenes are unloaded.
    template <class T>
    T& LocalService() {
        if (T* found = locals_.Get<T>()) return *found;
        auto made = std::make_shared<T>();
        locals_.Set<T>(made.get());
        ownedLocals_.push_back(made);
        return *made;
    }
    /// The world's own instance of T if it was made, else nullptr.
    template <class T>
    T* FindLocalService() const {
        return locals_.Get<T>();
    }

    /// Counts every change to the pose of a transform in this world (and every object that joins
    /// it); equal counts mean nothing moved in between, which lets systems skip work.
    std::uint64_t TransformChangeCount() const { return transformChanges_; }
    /// Counts every scene loaded (or created) and unloaded in this world; systems that act at scene
    /// changes (the save store's flush) compare it from frame to frame.
    std::uint64_t SceneChangeCount() const { return sceneChanges_; }

    RoutineRunner& Routines() { return routines_; }
    /// Errors raised by routines and hooks so far ("routine \"X\" on Obj: what"); tests check it.
    const std::vector<std::string>& Errors() const { return errors_; }
    void ReportError(std::string message);

private:
    friend class Object;
    friend class Component;
    friend class Scene;
    friend class Transform;

    struct PendingDestroy {
        Handle<Object> object;
        double due = 0;
    };

    // Lifecycle plumbing.
    void Attach(Scene& scene);
    void ActivateTree(Object& object);  // runs Awake / OnEnable below an object that became active
    void DeactivateTree(Object& object);
    void AwakeComponent(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void RemoveComponent(Component& c);
    void DestroyTreeHooks(Object& object);
    void RunPendingStarts();
    template <class Hook>
    void ForEachBehaviour(unsigned hookBit, Hook hook);
    void ProcessSceneOperations();
    void ProcessDestroys();
    void Compact();
    void UnloadNow(Scene& scene);
    Object* FindInScene(const Scene& scene, std::string_view path) const;
    static std::unique_ptr<Object> CloneTree(const Object& src, CloneMap& map);
    static void RemapTree(Object& copy, const CloneMap& map);
    Scene& PersistentScene();

    // First members, so destroyed last: components may reach them while the rest is torn down.
    ServiceSet services_;
    ServiceSet locals_;
    std::vector<std::shared_ptr<void>> ownedLocals_;
    std::uint64_t transformChanges_ = 0;
    std::uint64_t sceneChanges_ = 0;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<Object>> detachedRoots_;
    Scene* persistent_ = nullptr;
    SceneSource* source_ = nullptr;
    std::vector<std::pair<std::string, std::function<void(Scene&)>>> builtScenes_;
    std::vector<std::shared_ptr<SceneOperation>> pendingOps_;
    std::vector<Component*> behaviours_;
    std::vector<Handle<Component>> pendingStart_;
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    // GetSystem's answers, by a number given to each system type when it is first asked for.
    struct SystemLookup {
        bool known = false;
        void* system = nullptr;  // the S* found (static_cast back to S* only)
    };
    mutable std::vector<SystemLookup> systemLookups_;
    static std::size_t NextSystemSlot();
    template <class S>
    static std::size_t SystemSlot() {
        static const std::size_t slot = NextSystemSlot();
        return slot;
    }
    std::vector<std::string> errors_;
    RoutineRunner routines_{*this};
    double fixedAccumulator_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine
