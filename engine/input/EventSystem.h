#pragma once
// Delivers pointer events to scene objects, once per frame after the fixed steps.
//
// Each pointer of the input system (every touch; the mouse's left button is one while no finger is
// down) is raycast through the enabled raycasters: interface ones first (higher priority first),
// then world ones (the camera's Physics2DRaycaster). The first hit decides. Each event goes to the
// hit object or its nearest ancestor that handles that event: press, begin drag, drag (every frame
// the pointer moves once the drag has begun), end drag, release and click (press and release on
// the same object). The objects chosen at the press keep this pointer's drag and release events
// even when it leaves them. A hit object with no handler anywhere above it swallows the pointer.
#include <map>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/PointerEvent.h"
#include "engine/input/Touch.h"

namespace engine {

class Raycaster;

class EventSystem final : public WorldSystem {
public:
    /// Pixels a pressed pointer must travel from its press before a drag begins.
    float pixelDragThreshold = 10;

    void AfterFixedSteps(World& world) override;

    /// What is under a screen point now, through the enabled raycasters in order; an empty result
    /// when nothing is.
    RaycastResult RaycastAt(World& world, Vec2 screenPoint);

private:
    struct Pointer {
        PointerEvent event;
        Handle<Object> upTarget;
        Handle<Object> clickTarget;
    };

    std::vector<Raycaster*> SortedRaycasters(World& world) const;
    RaycastResult Raycast(const std::vector<Raycaster*>& raycasters, Vec2 screenPoint);
    void Press(Pointer& p);
    void Follow(Pointer& p);
    void Release(Pointer& p, bool canceled);

    std::map<int, Pointer> pointers_;  // by finger id
    std::vector<RaycastResult> scratch_;
};

}  // namespace engine
