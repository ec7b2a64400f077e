#pragma once
// Position, rotation about z and scale of an object, relative to its parent; z is depth.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& GetObject() const { return *owner_; }

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Touched();
    }
    /// Degrees counter-clockwise about z, as set (not wrapped), relative to the parent.
    float LocalRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) {
        localRotation_ = degrees;
        Touched();
    }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Touched();
    }

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    /// World rotation in degrees, the sum of the chain's rotations (not wrapped).
    float Rotation() const;
    void SetRotation(float degrees);
    /// World scale, the product of the chain's scales (exact for scales without shear).
    Vec3 LossyScale() const;

    /// The object's local axes in world space (unit length, rotation only).
    Vec2 Right() const { return Vec2{1, 0}.Rotated(Rotation()); }
    Vec2 Up() const { return Vec2{0, 1}.Rotated(Rotation()); }

    /// A point from this transform's local space to world space, and back.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* Parent() const { return parent_; }
    Transform& Root();
    /// Moves this object under `parent` (nullptr: a root of its scene). With `worldPositionStays`
    /// the world pose is kept, otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& ancestor) const;
    /// Adopts an object that belongs to nothing yet as the last child, keeping its local values.
    Object& AddChild(std::unique_ptr<Object> child);

    int ChildCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index` in order, or nullptr when out of range.
    Transform* GetChild(int index) const;
    /// The descendant at a slash-separated path of child names ("Platform/Google/TenguAds"),
    /// inactive ones included; nullptr when any step is missing.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

private:
    friend class Object;
    friend class Scene;
    friend class World;

    // Counts the change in the world of the owner (World::TransformChangeCount).
    void Touched();

    Object* owner_;
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
