#pragma once
// What a tween animates, for kill-by-target and "is anything tweening this": an object, its
// transform, one of its components, or any shared resource (a material). Holds a weak reference,
// so a tween notices when its target is gone.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class TweenTarget {
public:
    /// The object as a whole: as a query it matches tweens on the object, its transform and its
    /// components.
    TweenTarget(const Object& object)  // NOLINT(google-explicit-constructor): Kill(object) reads best
        : key_(&object), object_(&object), life_(object.Ref().RawLife()), wholeObject_(true) {}
    /// The transform only (move and rotation tweens target it).
    TweenTarget(const Transform& transform)  // NOLINT(google-explicit-constructor)
        : key_(&transform), object_(&transform.GetObject()), life_(transform.GetObject().Ref().RawLife()) {}
    /// One component (a sprite renderer, an interface graphic, ...).
    TweenTarget(const Component& component)  // NOLINT(google-explicit-constructor)
        : key_(&component),
          object_(&component.GetObject()),
          life_(const_cast<Component&>(component).Ref().RawLife()) {}
    /// A resource shared by several objects (a material): alive while someone owns it.
    template <class T>
    TweenTarget(const std::shared_ptr<T>& shared)  // NOLINT(google-explicit-constructor)
        : key_(shared.get()), shared_(std::shared_ptr<const void>(shared)), isShared_(true) {}

    /// False once the target has been destroyed (or released, for shared resources).
    bool Alive() const { return isShared_ ? !shared_.expired() : life_ && life_->alive; }
    /// True when a tween on this target is one that `query` asks for: the same target, or any
    /// target of the object when the query is a whole object.
    bool Matches(const TweenTarget& query) const {
        return query.wholeObject_ ? object_ != nullptr && object_ == query.object_ : key_ == query.key_;
    }
    /// The object the target belongs to (nullptr for shared resources); read only while alive.
    const Object* GetObject() const { return object_; }
    /// For messages: the object's path, or "a shared resource".
    std::string Describe() const;

private:
    const void* key_ = nullptr;
    const Object* object_ = nullptr;  // the object the target belongs to; never read once dead
    std::shared_ptr<detail::Lifeline> life_;
    std::weak_ptr<const void> shared_;
    bool wholeObject_ = false;
    bool isShared_ = false;
};

}  // namespace engine
