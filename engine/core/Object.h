#pragma once
// A scene object: name, tag, layer, active flag, transform and components.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class World;

class Object {
public:
    explicit Object(std::string name = "Object");
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    std::string tag = "Untagged";
    Transform transform{*this};

    int Layer() const { return layer_; }
    /// Layers are 0..31; anything else is clamped into that range.
    void SetLayer(int layer);
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool ActiveSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const;
    /// Shows or hides the object and its children; runs OnEnable / OnDisable in a loaded scene.
    void SetActive(bool active);

    /// Adds a component; on an active object in a loaded scene its Awake and OnEnable run at once.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<A>(args)...)));
    }
    Component& AddComponent(std::unique_ptr<Component> component);

    /// The first component of type T (or derived from it), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        }
        return out;
    }
    /// The first T on this object or below it, depth first; inactive objects only if asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (int i = 0; i < transform.ChildCount(); ++i) {
            if (auto* t = transform.GetChild(i)->GetObject().GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    std::span<const std::unique_ptr<Component>> Components() const { return components_; }

    /// Calls `method` on every component of this object whose type has it (registered by
    /// Reflect); an object without such a method is not an error. Returns how many were called.
    int SendMessage(std::string_view method, const Arg& arg = {});

    Handle<Object> Ref() const { return Handle<Object>(const_cast<Object*>(this), life_); }
    Scene* GetScene() const { return scene_; }
    /// The world of the loaded scene this object is in; nullptr for templates.
    World* GetWorld() const { return world_; }
    /// True once Destroy has been asked for (the object goes at the end of the frame).
    bool IsDestroying() const { return destroying_; }
    /// The path of names from the scene root, for messages ("Stage/Tengu").
    std::string Path() const;

private:
    friend class Component;
    friend class Transform;
    friend class Scene;
    friend class World;

    void SetSceneRecursive(Scene* scene);
    void SetWorldRecursive(World* world);

    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<detail::Lifeline> life_;
    Scene* scene_ = nullptr;
    World* world_ = nullptr;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool dontDestroyOnLoad_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

template <class C>
void FieldCodec<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>>::Read(const JsonValue& j,
                                                                                    Handle<C>& v,
                                                                                    const ReadScope& s) {
    const auto path = detail::ReadObjectPath(j, s);
    if (!path) {
        v = {};
        return;
    }
    s.Reference(*path, [&v](Object& target) -> std::string {
        auto* c = target.GetComponent<C>();
        if (!c) return "object \"" + target.Path() + "\" has no component of the required type";
        v = c->template Ref<C>();
        return {};
    });
}

template <class C>
void FieldCodec<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>>::Remap(Handle<C>& v,
                                                                                     const CloneMap& map) {
    C* c = v.Get();
    if (!c) return;
    Object& original = c->GetObject();
    Object* copy = map.Map(&original);
    if (copy == &original) return;
    // The copy has the same components in the same order: take the one at the same index.
    const auto src = original.Components();
    const auto dst = copy->Components();
    for (std::size_t i = 0; i < src.size() && i < dst.size(); ++i) {
        if (src[i].get() == c) {
            v = static_cast<C*>(dst[i].get())->template Ref<C>();
            return;
        }
    }
}

}  // namespace engine
