#pragma once
// A scene: a named list of root objects. Loaded scenes belong to the world.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class World;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    /// The world this scene is loaded in; nullptr while it is being built or for template stores.
    World* GetWorld() const { return world_; }

    /// Creates an empty root object. In a loaded scene it is live at once.
    Object& CreateObject(std::string name);
    /// Adds a root object built elsewhere; in a loaded scene its hooks run at once.
    Object& AddRoot(std::unique_ptr<Object> object);
    std::span<const std::unique_ptr<Object>> Roots() const { return roots_; }
    /// The object at a path from the scene root ("Stage/Tengu"), inactive ones included.
    Object* FindPath(std::string_view path) const;

private:
    friend class World;
    friend class Transform;

    std::string name_;
    std::vector<std::unique_ptr<Object>> roots_;
    World* world_ = nullptr;
};

}  // namespace engine
