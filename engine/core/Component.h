#pragma once
// Base of every behaviour attached to an object. The world calls the hooks in this order:
// Awake (once, when the object is first active), OnEnable (each time it becomes enabled and active),
// Start (once, before its first FixedUpdate or Update), FixedUpdate / Update / LateUpdate while
// enabled and active, OnDisable, OnDestroy (only if Awake ran).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace engine {

class Object;
class Transform;
class World;
class Collider2D;
class Collision2D;
class Physics2D;

using RoutineId = std::uint64_t;

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    static void Reflect(Reflector<Component>&) {}

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Contact hooks, called after a physics step for every component of both objects.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(Collision2D& /*collision*/) {}

    /// The object this component is attached to.
    Object& GetObject() const { return *owner_; }
    Transform& GetTransform() const;
    /// The world the object lives in, or nullptr for a template that is in no loaded scene.
    World* GetWorld() const;
    template <class T>
    T* GetComponent() const;

    bool IsEnabled() const { return enabled_; }
    /// Enabling or disabling runs OnEnable / OnDisable at once when the object is active.
    void SetEnabled(bool enabled);
    /// True while enabled on an active object (between OnEnable and OnDisable).
    bool IsActiveAndEnabled() const { return live_; }

    /// A weak handle to this component, typed as T (T must be this component's type or a base).
    template <class T = Component>
    Handle<T> Ref() {
        return Handle<T>(static_cast<T*>(this), life_);
    }

    /// Starts a routine owned by this component; it runs at once up to its first wait.
    /// Returns 0 (and logs) when the object is inactive, as no routine may run there.
    RoutineId StartRoutine(Routine routine, std::string name = {});
    /// Starts a routine registered with Reflector::Routine, by name, with an optional argument.
    RoutineId StartRoutine(std::string_view name, Arg arg = {});
    template <class A>
    requires(!std::is_same_v<std::decay_t<A>, Arg>) RoutineId StartRoutine(std::string_view name, A&& arg) {
        return StartRoutine(name, ToArg(std::forward<A>(arg)));
    }
    /// Stops every routine of this component started under `name`.
    void StopRoutine(std::string_view name);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

private:
    friend class Object;
    friend class World;
    friend class RoutineRunner;
    friend class Physics2D;
    template <class A>
    static Arg ToArg(A&& a) {
        using P = std::decay_t<A>;
        if constexpr (std::is_same_v<P, double>)
            return Arg{static_cast<float>(a)};
        else if constexpr (std::is_same_v<P, const char*> || std::is_same_v<P, char*> ||
                           std::is_same_v<P, std::string_view>)
            return Arg{std::string(a)};
        else
            return Arg{std::forward<A>(a)};
    }

    Object* owner_ = nullptr;
    std::shared_ptr<detail::Lifeline> life_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable called and no OnDisable since
    bool started_ = false;
    bool destroyed_ = false;
    int routines_ = 0;             // routines currently running for this component
    unsigned frameHooks_ = 7;      // which of FixedUpdate / Update / LateUpdate the type declares
    unsigned contactHooks_ = 63;   // which contact hooks it declares (TypeInfo::contactHooks)
    std::size_t slot_ = SIZE_MAX;  // index in the world's behaviour list
};

}  // namespace engine
