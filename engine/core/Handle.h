#pragma once
// Weak handles: references to objects and components that read as empty once the target is destroyed.
#include <memory>

namespace engine {

namespace detail {
/// Shared between a target and every handle to it; the target clears `alive` when it dies.
struct Lifeline {
    bool alive = true;
};
}  // namespace detail

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a null pointer
    Handle(T* target, std::shared_ptr<detail::Lifeline> life) : target_(target), life_(std::move(life)) {}

    /// The target, or nullptr once it has been destroyed (or if the handle was never set).
    T* Get() const { return life_ && life_->alive ? target_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

    /// Converts a handle to a derived type into one to its base.
    template <class U>
    Handle(const Handle<U>& o)  // NOLINT(google-explicit-constructor)
        requires std::is_convertible_v<U*, T*> : target_(o.RawTarget()),
                                                 life_(o.RawLife()) {}

    T* RawTarget() const { return target_; }
    const std::shared_ptr<detail::Lifeline>& RawLife() const { return life_; }

private:
    T* target_ = nullptr;
    std::shared_ptr<detail::Lifeline> life_;
};

}  // namespace engine
