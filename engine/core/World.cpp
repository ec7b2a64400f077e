/*
 * Runs a world: the frame loop, the life cycle of components, and the loading, searching, cloning
 * and destruction of objects. Tick is the centre. It advances the clocks, runs Start, fixed steps,
 * Update, routines and LateUpdate in that order, and leaves scene operations, due destroys and the
 * tidying of lists to the end of the frame. The flags awoken_, live_, started_ and destroyed_
 * record how far a component has come and decide which hooks it may still get. Hooks can change
 * the tree while it is being walked, so many loops go by index, and entries removed from
 * behaviours_ are nulled until Compact.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";
}  // namespace

World::World() = default;

World::~World() {
    // Unload everything with the usual hooks so components can let go of engine resources.
    while (!scenes_.empty()) UnloadNow(*scenes_.back());
    // Cleared after the scenes, whose OnDisable and OnDestroy hooks may still call on the systems.
    systemLookups_.clear();
    systems_.clear();
}

std::size_t World::NextSystemSlot() {
    // One counter for the whole process, shared by all worlds; it is atomic so that two threads
    // asking at once get different numbers.
    static std::atomic<std::size_t> next{0};
    return next++;
}

void World::ReportError(std::string message) {
    Log::Error("{}", message);
    errors_.push_back(std::move(message));
}

// --- Frame --------------------------------------------------------------------------------------

template <class Hook>
void World::ForEachBehaviour(unsigned hookBit, Hook hook) {
    // Index loop: hooks may add components (appended, picked up next frame after their Start).
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = behaviours_[i];
        // A null entry is a component removed since the last Compact. The started_ test holds a
        // component back until its Start has been called, so that no frame hook comes before it.
        if (c && (c->frameHooks_ & hookBit) && c->live_ && c->started_) hook(*c);
    }
}

void World::Tick(float realSeconds) {
    realSeconds = std::max(realSeconds, 0.0f);
    time.unscaledDeltaTime = realSeconds;
    time.unscaledTime += realSeconds;
    // The cap applies to game time alone. After a 2 s stall at time scale 1, unscaledTime grows by
    // 2 but time by 1/3, which gives 16 fixed steps of 0.02 with about 0.013 left over if the
    // accumulator was empty.
    time.deltaTime = std::min(realSeconds, time.maximumDeltaTime) * time.timeScale;
    time.time += time.deltaTime;
    ++time.frameCount;

    for (auto& s : systems_) s->BeginFrame(*this);

    RunPendingStarts();
    fixedAccumulator_ += time.deltaTime;
    // With the defaults 1/3 and 0.02 this is ceil(16.67) + 1 = 18. At time scale 1 a frame needs
    // at most 17 steps, even with a remainder carried over, so the limit takes effect at higher
    // time scales.
    const int maxSteps = static_cast<int>(std::ceil(time.maximumDeltaTime / time.fixedDeltaTime)) + 1;
    int steps = 0;
    const float frameDelta = time.deltaTime;
    // A tiny tolerance so that 1/60 s frames give exactly 5 steps per 6 frames despite rounding.
    while (fixedAccumulator_ + 1e-9 >= time.fixedDeltaTime && steps < maxSteps) {
        fixedAccumulator_ -= time.fixedDeltaTime;
        time.fixedTime += time.fixedDeltaTime;
        time.inFixedStep = true;
        // deltaTime holds the step length while the fixed hooks run and is put back afterwards, so
        // code can read the same field in FixedUpdate and in Update.
        time.deltaTime = time.fixedDeltaTime;
        ForEachBehaviour(1u, [](Component& c) { c.FixedUpdate(); });
        for (auto& s : systems_) s->FixedStep(*this);
        time.inFixedStep = false;
        time.deltaTime = frameDelta;
        RunPendingStarts();
        ++steps;
    }
    // At the limit, whole steps still owed are dropped and just the fraction is kept: 0.055 left
    // becomes 0.015. Otherwise the backlog could grow from frame to frame.
    if (steps == maxSteps) fixedAccumulator_ = std::fmod(fixedAccumulator_, time.fixedDeltaTime);

    for (auto& s : systems_) s->AfterFixedSteps(*this);

    RunPendingStarts();
    ForEachBehaviour(2u, [](Component& c) { c.Update(); });
    routines_.Step();
    for (auto& s : systems_) s->AfterRoutines(*this);
    for (auto& s : systems_) s->Animate(*this);
    ForEachBehaviour(4u, [](Component& c) { c.LateUpdate(); });

    // Scenes change after the frame hooks, when no loop over behaviours_ is under way. Enabled
    // components of a scene loaded here get Awake and OnEnable now, and Start early in the next
    // Tick.
    ProcessSceneOperations();
    ProcessDestroys();
    Compact();

    for (auto& s : systems_) s->EndFrame(*this);
}

void World::RunPendingStarts() {
    // Start may create objects that need a Start of their own: loop until none are left.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& h : batch) {
            Component* c = h.Get();
            // A component can be queued twice (enabled, disabled, enabled again) or be switched
            // off before its turn. started_ skips the duplicate; a disabled one is dropped here
            // and queued again by its next EnableComponent.
            if (!c || c->started_ || !c->live_ || c->destroyed_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

// --- Lifecycle ------------------------------------------------------------------------------------

void World::AwakeComponent(Component& c) {
    // Awake runs once, at the first activation of the object, even for a disabled component; just
    // OnEnable depends on enabled_.
    if (!c.awoken_) {
        c.awoken_ = true;
        if (const TypeInfo* type = TypeRegistry::Instance().Of(c)) {
            c.frameHooks_ = type->frameHooks;
            c.contactHooks_ = type->contactHooks;
        }
        // Only components with a per-frame hook are visited every frame.
        if (c.frameHooks_ != 0) {
            c.slot_ = behaviours_.size();
            behaviours_.push_back(&c);
        }
        c.Awake();
        if (c.destroyed_ || !c.owner_->ActiveInHierarchy()) return;  // Awake may hide its object
    }
    if (c.enabled_) EnableComponent(c);
}

void World::EnableComponent(Component& c) {
    if (c.live_ || c.destroyed_) return;
    c.live_ = true;
    c.OnEnable();
    if (!c.started_) pendingStart_.push_back(c.Ref());
}

void World::DisableComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    c.OnDisable();
}

void World::ActivateTree(Object& object) {
    if (!object.activeSelf_ || object.destroying_) return;
    // Index loops: hooks may add components or children.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyed_) continue;
        if (!object.ActiveInHierarchy()) return;  // a hook hid the object again
        AwakeComponent(c);
    }
    for (std::size_t i = 0; i < object.transform.children_.size(); ++i) {
        ActivateTree(*object.transform.children_[i]);
    }
}

void World::DeactivateTree(Object& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        // DisableComponent does not touch routines, so they are stopped here, before OnDisable
        // runs.
        if (c.routines_ > 0) routines_.StopAll(c);
        DisableComponent(c);
    }
    for (std::size_t i = 0; i < object.transform.children_.size(); ++i) {
        Object& child = *object.transform.children_[i];
        // A child with activeSelf_ false was inactive under this parent already, so its subtree is
        // skipped.
        if (child.activeSelf_) DeactivateTree(child);
    }
}

void World::RemoveComponent(Component& c) {
    if (c.slot_ < behaviours_.size() && behaviours_[c.slot_] == &c) {
        // Nulled rather than erased: an erase would shift entries under a running ForEachBehaviour
        // and make the slot_ of later components wrong.
        behaviours_[c.slot_] = nullptr;
        needsCompact_ = true;
    }
    c.slot_ = SIZE_MAX;
}

void World::DestroyTreeHooks(Object& object) {
    object.destroying_ = true;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.routines_ > 0) routines_.StopAll(c);
        DisableComponent(c);
    }
    // A second loop, so that the object's components have all been disabled before the first
    // OnDestroy runs. A component that never awoke gets no OnDestroy.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyed_) continue;
        c.destroyed_ = true;
        if (c.awoken_) c.OnDestroy();
        RemoveComponent(c);
    }
    for (std::size_t i = 0; i < object.transform.children_.size(); ++i) {
        DestroyTreeHooks(*object.transform.children_[i]);
    }
}

void World::Attach(Scene& scene) {
    ++sceneChanges_;
    scene.world_ = this;
    // The roots all get their world before the first Awake, so a hook in one root can already work
    // with the others.
    for (auto& root : scene.roots_) root->SetWorldRecursive(this);
    // Index loop: Awake may create more root objects.
    for (std::size_t i = 0; i < scene.roots_.size(); ++i) {
        Object& root = *scene.roots_[i];
        if (root.activeSelf_) ActivateTree(root);
    }
}

// --- Scenes --------------------------------------------------------------------------------------

void World::RegisterScene(std::string name, std::function<void(Scene&)> build) {
    builtScenes_.emplace_back(std::move(name), std::move(build));
}

std::shared_ptr<SceneOperation> World::LoadSceneAsync(std::string name) {
    auto op = std::make_shared<SceneOperation>();
    op->scene_ = std::move(name);
    op->load_ = true;
    pendingOps_.push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> World::UnloadSceneAsync(std::string name) {
    auto op = std::make_shared<SceneOperation>();
    op->scene_ = std::move(name);
    op->load_ = false;
    pendingOps_.push_back(op);
    return op;
}

bool World::IsSceneLoaded(std::string_view name) const {
    return GetScene(name) != nullptr;
}

bool World::CanLoadScene(std::string_view name) const {
    for (const auto& built : builtScenes_) {
        if (built.first == name) return true;
    }
    return source_ && source_->HasScene(name);
}

bool World::IsSceneLoading(std::string_view name) const {
    for (const auto& op : pendingOps_) {
        if (op->load_ && op->scene_ == name) return true;
    }
    return false;
}

Scene* World::GetScene(std::string_view name) const {
    for (const auto& s : scenes_) {
        // The persistent scene is left out, so UnloadSceneAsync cannot remove it by name. If a
        // scene was loaded twice, the earlier copy is returned.
        if (s.get() != persistent_ && s->name_ == name) return s.get();
    }
    return nullptr;
}

Scene& World::CreateScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name)));
    Scene& scene = *scenes_.back();
    Attach(scene);
    return scene;
}

Scene* World::ActiveScene() const {
    for (const auto& s : scenes_) {
        if (s.get() != persistent_) return s.get();
    }
    return nullptr;
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_) out.push_back(s.get());
    return out;
}

Scene& World::PersistentScene() {
    if (!persistent_) {
        scenes_.push_back(std::make_unique<Scene>(kPersistentSceneName));
        persistent_ = scenes_.back().get();
        persistent_->world_ = this;
    }
    return *persistent_;
}

void World::DontDestroyOnLoad(Object& object) {
    Object& root = object.transform.Root().GetObject();
    // For an object without a scene both pointers can be null; the second test keeps that from
    // counting as already moved.
    if (root.scene_ == persistent_ && persistent_) return;
    Scene& target = PersistentScene();
    Scene* from = root.scene_;
    if (!from) return;
    auto& list = from->roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &root) {
            target.roots_.push_back(std::move(*it));
            list.erase(it);
            root.SetSceneRecursive(&target);
            root.dontDestroyOnLoad_ = true;
            return;
        }
    }
}

void World::ProcessSceneOperations() {
    // Operations queued by hooks during this loop go into the emptied list and wait for the next
    // Tick. IsSceneLoading already answers false for the batch in hand.
    auto ops = std::move(pendingOps_);
    pendingOps_.clear();
    for (auto& op : ops) {
        if (op->load_) {
            std::unique_ptr<Scene> scene;
            try {
                auto built = std::find_if(builtScenes_.begin(), builtScenes_.end(),
                                          [&](const auto& b) { return b.first == op->scene_; });
                if (built != builtScenes_.end()) {
                    scene = std::make_unique<Scene>(op->scene_);
                    built->second(*scene);
                } else if (source_ && source_->HasScene(op->scene_)) {
                    scene = source_->BuildScene(op->scene_);
                } else {
                    op->error_ = "no scene named \"" + op->scene_ + "\"";
                }
            } catch (const std::exception& ex) {
                op->error_ = ex.what();
                // A half-built scene is not attached to this world yet, so it can be dropped
                // without running the unload hooks.
                scene.reset();
            }
            if (scene) {
                scenes_.push_back(std::move(scene));
                Attach(*scenes_.back());
            } else {
                ReportError("cannot load scene \"" + op->scene_ + "\": " + op->error_);
            }
        } else {
            if (Scene* scene = GetScene(op->scene_))
                UnloadNow(*scene);
            else {
                op->error_ = "scene \"" + op->scene_ + "\" is not loaded";
                Log::Warning("cannot unload: {}", op->error_);
            }
        }
        // Set on failure as well, so done_ alone does not mean that the scene was loaded or
        // unloaded.
        op->done_ = true;
    }
}

void World::UnloadNow(Scene& scene) {
    ++sceneChanges_;
    for (std::size_t i = 0; i < scene.roots_.size(); ++i) DestroyTreeHooks(*scene.roots_[i]);
    if (persistent_ == &scene) persistent_ = nullptr;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) return;
    // Taken out of the list before it is freed, so that destructors do not come across a
    // half-destroyed scene in scenes_.
    auto doomed = std::move(*it);
    scenes_.erase(it);
    doomed.reset();
}

// --- Finding -------------------------------------------------------------------------------------

void World::ForEachActive(const std::function<void(Object&)>& fn) const {
    const std::function<void(Object&)> visit = [&](Object& o) {
        if (!o.activeSelf_) return;
        fn(o);
        for (std::size_t i = 0; i < o.transform.children_.size(); ++i) visit(*o.transform.children_[i]);
    };
    for (const auto& scene : scenes_) {
        for (std::size_t i = 0; i < scene->roots_.size(); ++i) visit(*scene->roots_[i]);
    }
}

Object* World::FindInScene(const Scene& scene, std::string_view path) const {
    Object* o = scene.FindPath(path);
    return o && o->ActiveInHierarchy() ? o : nullptr;
}

Object* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        for (const auto& scene : scenes_) {
            if (Object* o = FindInScene(*scene, nameOrPath)) return o;
        }
        return nullptr;
    }
    Object* found = nullptr;
    // Searches depth first, parent before children, and the first match in scene order wins. An
    // inactive object hides its whole subtree.
    const std::function<bool(Object&)> visit = [&](Object& o) {
        if (!o.activeSelf_) return false;
        if (o.name == nameOrPath) {
            found = &o;
            return true;
        }
        for (auto& child : o.transform.children_) {
            if (visit(*child)) return true;
        }
        return false;
    };
    for (const auto& scene : scenes_) {
        for (auto& root : scene->roots_) {
            if (visit(*root)) return found;
        }
    }
    return nullptr;
}

Object* World::FindWithTag(std::string_view tag) const {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<Object*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    ForEachActive([&](Object& o) {
        if (o.tag == tag) out.push_back(&o);
    });
    return out;
}

// --- Instantiate and destroy --------------------------------------------------------------------

std::unique_ptr<Object> World::CloneTree(const Object& src, CloneMap& map) {
    // The copy belongs to no scene or world yet, so its hooks wait until AddChild or AddRoot takes
    // it in.
    auto copy = std::make_unique<Object>(src.name);
    copy->tag = src.tag;
    copy->layer_ = src.layer_;
    copy->activeSelf_ = src.activeSelf_;
    copy->transform.localPosition_ = src.transform.localPosition_;
    copy->transform.localRotation_ = src.transform.localRotation_;
    copy->transform.localScale_ = src.transform.localScale_;
    map.objects[&src] = copy.get();
    for (const auto& c : src.components_) {
        if (c->destroyed_) continue;
        const TypeInfo* type = TypeRegistry::Instance().Of(*c);
        if (!type) {
            Log::Error("cannot copy a component of an unregistered type on \"{}\"", src.Path());
            continue;
        }
        auto made = type->create();
        for (const auto& f : type->fields) f.copy(*made, *c);
        made->enabled_ = c->enabled_;
        made->owner_ = copy.get();
        copy->components_.push_back(std::move(made));
    }
    for (const auto& child : src.transform.children_) {
        auto childCopy = CloneTree(*child, map);
        childCopy->transform.parent_ = &copy->transform;
        copy->transform.children_.push_back(std::move(childCopy));
    }
    return copy;
}

void World::RemapTree(Object& copy, const CloneMap& map) {
    for (auto& c : copy.components_) {
        const TypeInfo* type = TypeRegistry::Instance().Of(*c);
        if (!type) continue;
        for (const auto& f : type->fields) {
            if (f.remap) f.remap(*c, map);
        }
    }
    for (auto& child : copy.transform.children_) RemapTree(*child, map);
}

std::unique_ptr<Object> World::Clone(const Object& original) {
    CloneMap map;
    auto copy = CloneTree(original, map);
    // A field may refer to an object that is cloned later than its own component, so remapping has
    // to wait until the map covers the whole tree.
    RemapTree(*copy, map);
    return copy;
}

Object& World::Instantiate(const Object& original, Transform* parent) {
    auto copy = Clone(original);
    copy->name += "(Clone)";
    if (parent) return parent->AddChild(std::move(copy));
    Scene* scene = ActiveScene();
    if (!scene) scene = &CreateScene("Untitled");
    return scene->AddRoot(std::move(copy));
}

Object& World::Instantiate(const Object& original, Vec3 position, float rotation) {
    auto copy = Clone(original);
    copy->name += "(Clone)";
    // Set before AddRoot, so that Awake and OnEnable see the final pose. For a root, local and
    // world values are the same.
    copy->transform.localPosition_ = position;
    copy->transform.localRotation_ = rotation;
    Scene* scene = ActiveScene();
    if (!scene) scene = &CreateScene("Untitled");
    return scene->AddRoot(std::move(copy));
}

void World::Destroy(Object& object, float delay) {
    // The due time is in game time: at time 2.0 with a delay of 0.5, the object goes at the end of
    // the first frame whose time reaches 2.5, which does not come while timeScale is 0. With no
    // delay it is due at the next ProcessDestroys, paused or not.
    pendingDestroys_.push_back({object.Ref(), time.time + std::max(delay, 0.0f)});
}

void World::Destroy(Component& component) {
    if (component.destroyed_) return;
    if (component.routines_ > 0) routines_.StopAll(component);
    DisableComponent(component);
    component.destroyed_ = true;
    if (component.awoken_) component.OnDestroy();
    RemoveComponent(component);
    component.life_->alive = false;
    // RemoveComponent sets this just for components listed in behaviours_; those without frame
    // hooks need the sweep in Compact too.
    needsCompact_ = true;  // the component itself is freed at the end of the frame
}

void World::DestroyImmediate(Object& object) {
    if (object.destroying_ && !object.life_->alive) return;
    if (object.world_)
        DestroyTreeHooks(object);
    else
        object.destroying_ = true;
    // Detach from the owning list and free.
    auto& list = object.transform.parent_ ? object.transform.parent_->children_
                                          : (object.scene_ ? object.scene_->roots_ : detachedRoots_);
    // An object that was never adopted, such as a fresh Clone, is in none of these lists and is
    // left to whoever holds it.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == &object; });
    if (it != list.end()) {
        auto doomed = std::move(*it);
        list.erase(it);
    }
}

void World::ProcessDestroys() {
    if (pendingDestroys_.empty()) return;
    std::vector<Handle<Object>> due;
    std::erase_if(pendingDestroys_, [&](const PendingDestroy& d) {
        if (!d.object) return true;
        if (time.time + 1e-9 < d.due) return false;
        // Due objects are collected first, because OnDestroy may call Destroy and append to
        // pendingDestroys_, which must not happen inside erase_if.
        due.push_back(d.object);
        return true;
    });
    for (auto& h : due) {
        // Looked up again through the handle, as a parent destroyed earlier in this loop takes its
        // children with it.
        if (Object* o = h.Get()) DestroyImmediate(*o);
    }
}

void World::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase(behaviours_, nullptr);
    // Closing the gaps has moved entries, so the slots are numbered anew; RemoveComponent finds
    // its entry by them.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = i;
    // Free components destroyed on their own during the frame.
    for (const auto& scene : scenes_) {
        const std::function<void(Object&)> sweep = [&](Object& o) {
            std::erase_if(o.components_, [](const auto& c) { return c->destroyed_ && !c->life_->alive; });
            for (auto& child : o.transform.children_) sweep(*child);
        };
        for (auto& root : scene->roots_) sweep(*root);
    }
}

}  // namespace engine
