/*
 * Owns root objects and brings them to life: a root added while the scene is loaded gets its scene
 * and world first and then its activation hooks; otherwise those wait for World::Attach.
 */
#include "engine/core/Scene.h"

#include "engine/core/World.h"

namespace engine {

Scene::~Scene() {
    // Children before parents, last root first: the reverse of creation.
    while (!roots_.empty()) roots_.pop_back();
}

Object& Scene::CreateObject(std::string name) {
    return AddRoot(std::make_unique<Object>(std::move(name)));
}

Object& Scene::AddRoot(std::unique_ptr<Object> object) {
    Object& ref = *object;
    ref.transform.parent_ = nullptr;
    if (world_) ++world_->transformChanges_;
    roots_.push_back(std::move(object));
    ref.SetSceneRecursive(this);
    if (world_) {
        ref.SetWorldRecursive(world_);
        if (ref.ActiveSelf()) world_->ActivateTree(ref);
    }
    return ref;
}

Object* Scene::FindPath(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name != first) continue;
        if (slash == std::string_view::npos) return root.get();
        // A root that lacks the rest of the path does not end the search, as another root of the
        // same name may have it.
        if (Transform* t = root->transform.Find(path.substr(slash + 1))) return &t->GetObject();
    }
    return nullptr;
}

}  // namespace engine
