#pragma once
// A component that finds what is under a screen point, for the event system. Interface
// raycasters (canvases) are asked before world raycasters; within a kind, higher priority first.
// A disabled raycaster (SetEnabled(false)) is skipped, so pointers pass through to what is below.
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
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

    void OnEnable() override { Enabled().push_back(this); }
    void OnDisable() override { std::erase(Enabled(), this); }
    /// Every raycaster between OnEnable and OnDisable, in the order they were enabled (all worlds;
    /// saves the event system a walk over every object each frame).
    static std::vector<Raycaster*>& Enabled() {
        static std::vector<Raycaster*> enabled;
        return enabled;
    }
};

}  // namespace engine
