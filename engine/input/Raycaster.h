#pragma once
// A component that finds what is under a screen point, for the event system. Interface
// raycasters (canvases) are asked before world raycasters; within a kind, higher priority first.
// A disabled raycaster (SetEnabled(false)) is skipped, so pointers pass through to what is below.
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/input/PointerEvent.h"

namespace engine {

class Raycaster : public Component {
public:
    /// True for raycasters of interface canvases, which sit over the world.
    virtual bool IsInterface() const { return false; }
    /// Order among raycasters of the same kind: higher is asked first.
    virtual int SortPriority() const { return 0; }
    /// Appends what lies under `screenPoint` (pixels, origin bottom-left), front-most first.
    virtual void Raycast(Vec2 screenPoint, std::vector<RaycastResult>& results) = 0;

    void OnEnable() override {
        listedIn_ = GetWorld();
        if (listedIn_) Enabled(*listedIn_).push_back(this);
    }
    void OnDisable() override {
        if (listedIn_) std::erase(Enabled(*listedIn_), this);
        listedIn_ = nullptr;
    }
    /// The world's raycasters between OnEnable and OnDisable, in the order they were enabled
    /// (saves the event system a walk over every object each frame).
    static std::vector<Raycaster*>& Enabled(World& world) {
        return world.LocalService<EnabledList<Raycaster>>().items;
    }

private:
    World* listedIn_ = nullptr;  // the world whose list holds this raycaster
};

}  // namespace engine
