/*
 * Keeps an object's active flag, components and subtree in step with the world it belongs to.
 * Activation and added components reach the world only when the object is in one and its ancestors
 * are active; otherwise just the object's own state changes. Scene and world pointers are pushed
 * down through the children, while activity and paths are worked out by climbing the parents.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

Object::Object(std::string n) : name(std::move(n)), life_(std::make_shared<detail::Lifeline>()) {}

Object::~Object() {
    // Cleared first, so whatever checks the lifeline during the teardown below already finds the
    // object gone.
    life_->alive = false;
    transform.children_.clear();  // children go first, while this object is still whole
    // life_ is declared after components_ and would be destroyed before them; clearing here lets
    // component destructors still use it.
    components_.clear();
}

void Object::SetLayer(int layer) {
    layer_ = std::clamp(layer, 0, 31);
}

bool Object::ActiveInHierarchy() const {
    for (const Transform* t = &transform; t; t = t->Parent()) {
        if (!t->GetObject().activeSelf_) return false;
    }
    return true;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Under an inactive parent only the flag changes, since the subtree's effective state stays
    // inactive either way.
    const bool parentActive = !transform.parent_ || transform.parent_->GetObject().ActiveInHierarchy();
    activeSelf_ = active;
    if (!world_ || !parentActive) return;
    if (active)
        world_->ActivateTree(*this);
    else
        world_->DeactivateTree(*this);
}

Component& Object::AddComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    // c stays valid even if waking adds more components: a growing vector moves the unique_ptrs,
    // not the components they own.
    if (world_ && ActiveInHierarchy()) world_->AwakeComponent(c);
    return c;
}

int Object::SendMessage(std::string_view method, const Arg& arg) {
    int called = 0;
    // Index loop: a receiver may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Refers to the component itself, not its slot in the vector, so a reallocation during the
        // call does no harm.
        Component& c = *components_[i];
        if (c.destroyed_) continue;
        const TypeInfo* type = TypeRegistry::Instance().Of(c);
        const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
        if (!m || !ArgFits(m->arg, arg)) continue;
        m->call(c, arg);
        ++called;
    }
    return called;
}

std::string Object::Path() const {
    std::string path = name;
    for (const Transform* t = transform.Parent(); t; t = t->Parent()) path = t->GetObject().name + "/" + path;
    return path;
}

void Object::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : transform.children_) child->SetSceneRecursive(scene);
}

void Object::SetWorldRecursive(World* world) {
    // Leaving or joining a world counts as a move in both: their systems see the pose anew.
    if (world_) ++world_->transformChanges_;
    // Every object in the subtree counts: a parent with two childless children adds 3 to the world
    // it joins.
    if (world) ++world->transformChanges_;
    world_ = world;
    for (auto& child : transform.children_) child->SetWorldRecursive(world);
}

}  // namespace engine
