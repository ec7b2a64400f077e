/*
 * Keeps the object tree and turns local poses into world poses and back. World values are not
 * cached but worked out by walking the parent_ chain, so their cost grows with depth. Ownership
 * runs the other way: a parent's children_ or the scene's roots_ holds the objects. AddChild and
 * SetParent update the list, the parent link, the scene and the world before they run activation
 * hooks, so that hooks see the finished tree.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

void Transform::Touched() {
    if (World* world = owner_->world_) ++world->transformChanges_;
}

// Applies scale, then rotation, then translation at each level up to the root. With position (10,
// 0), rotation 90 and scale 2, the local point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_) {
        const Vec2 scaled{p.x * t->localScale_.x, p.y * t->localScale_.y};
        const Vec2 turned = scaled.Rotated(t->localRotation_);
        p = {turned.x + t->localPosition_.x, turned.y + t->localPosition_.y,
             p.z * t->localScale_.z + t->localPosition_.z};
    }
    return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undo the chain from the root down to this transform.
    std::vector<const Transform*> chain;
    for (const Transform* t = this; t; t = t->parent_) chain.push_back(t);
    Vec3 p = world;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform* t = *it;
        const Vec2 moved{p.x - t->localPosition_.x, p.y - t->localPosition_.y};
        const Vec2 turned = moved.Rotated(-t->localRotation_);
        // An axis with scale 0 has no inverse; it gives 0 instead of an infinity or NaN that would
        // end up in stored positions.
        const auto div = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
        p = {div(turned.x, t->localScale_.x), div(turned.y, t->localScale_.y),
             div(p.z - t->localPosition_.z, t->localScale_.z)};
    }
    return p;
}

Vec3 Transform::Position() const {
    // An object's own rotation and scale do not move its origin, so the chain starts at the
    // parent.
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Touched();
}

float Transform::Rotation() const {
    float r = 0;
    for (const Transform* t = this; t; t = t->parent_) r += t->localRotation_;
    return r;
}

void Transform::SetRotation(float degrees) {
    // Under a parent turned by 30 degrees, a world rotation of 90 is stored as 60.
    localRotation_ = degrees - (parent_ ? parent_->Rotation() : 0.0f);
}

Vec3 Transform::LossyScale() const {
    Vec3 s{1, 1, 1};
    for (const Transform* t = this; t; t = t->parent_) {
        s = {s.x * t->localScale_.x, s.y * t->localScale_.y, s.z * t->localScale_.z};
    }
    return s;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

Object& Transform::AddChild(std::unique_ptr<Object> child) {
    Object& ref = *child;
    ref.transform.parent_ = this;
    Touched();
    children_.push_back(std::move(child));
    // Scene and world are set after the child is linked and listed but before ActivateTree, whose
    // hooks may look up any of these.
    ref.SetSceneRecursive(owner_->scene_);
    ref.SetWorldRecursive(owner_->world_);
    if (ref.world_ && ref.ActiveInHierarchy()) ref.world_->ActivateTree(ref);
    return ref;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return &children_[static_cast<std::size_t>(index)]->transform;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty steps and "." stay where they are, so "a//b" equals "a/b", and an empty path gives
        // this transform.
        if (step.empty() || step == ".") continue;
        const Transform* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name == step) {
                next = &child->transform;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : owner_->scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == owner_) return static_cast<int>(i);
    }
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_ && !owner_->scene_) return;
    auto& list = parent_ ? parent_->children_ : owner_->scene_->roots_;
    const int from = GetSiblingIndex();
    if (from < 0) return;
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    Touched();
    auto item = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    // The index counts places after the removal: in [A, B, C], moving A to 2 gives [B, C] and then
    // [B, C, A].
    list.insert(list.begin() + index, std::move(item));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf counts the transform itself, so parenting to itself is refused too.
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // The world pose must be read before the links change, since it is computed from the old
    // chain.
    const Vec3 worldPos = Position();
    const float worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    const bool wasActive = owner_->ActiveInHierarchy();

    // Take the object out of its current list.
    std::unique_ptr<Object> self;
    auto take = [&](std::vector<std::unique_ptr<Object>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == owner_) {
                self = std::move(*it);
                list.erase(it);
                return;
            }
        }
    };
    if (parent_)
        take(parent_->children_);
    else if (owner_->scene_)
        take(owner_->scene_->roots_);
    if (!self) return;  // not owned by anything we know: leave it alone

    parent_ = parent;
    Touched();
    Scene* scene = parent ? parent->owner_->scene_ : owner_->scene_;
    if (parent)
        parent->children_.push_back(std::move(self));
    else
        scene->roots_.push_back(std::move(self));
    owner_->SetSceneRecursive(scene);
    World* world = scene ? scene->world_ : nullptr;
    World* oldWorld = owner_->world_;
    owner_->SetWorldRecursive(world);

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = parent ? parent->LossyScale() : Vec3{1, 1, 1};
        // World scale 6 under a parent of scale 2 is stored as 3. A parent scale of 0 cannot be
        // divided out, so the world value then becomes the local one.
        const auto div = [](float v, float s) { return s != 0 ? v / s : v; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }

    const bool nowActive = owner_->ActiveInHierarchy();
    // A move between two active parents in the same world takes neither branch, so no hooks run.
    // This comes after the pose is restored, so that hooks read the final values.
    if (world && nowActive && (!wasActive || oldWorld != world))
        world->ActivateTree(*owner_);
    else if (oldWorld && wasActive && (!nowActive || !world))
        oldWorld->DeactivateTree(*owner_);
}

}  // namespace engine
