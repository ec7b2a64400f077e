#pragma once
// The world raycaster: sits on a camera object and finds the 2D colliders under a pointer whose
// objects are on the layers of eventMask. Pointers in the camera's letterbox bars hit nothing.
// Where colliders overlap under the pointer, the one whose centre is nearest comes first.
#include <cstdint>

#include "engine/input/Raycaster.h"

namespace engine {

class Physics2DRaycaster final : public Raycaster {
public:
    std::uint32_t eventMask = 0xFFFFFFFF;  ///< bit n set: objects on layer n can be hit
    static void Reflect(Reflector<Physics2DRaycaster>& r);

    /// The mask as a signed int (bit 31 makes it negative), as the game stores it.
    int GetEventMask() const { return static_cast<int>(eventMask); }
    void SetEventMask(int mask) { eventMask = static_cast<std::uint32_t>(mask); }

    /// Asks Physics2D::OverlapPointAll at the camera's world point and orders the hits by the
    /// distance of each collider's centre to that point, nearest first (front-most first at equal
    /// distance); nothing without a Camera on this object or without a Physics2D system in the world.
    void Raycast(Vec2 screenPoint, std::vector<RaycastResult>& results) override;
};

}  // namespace engine
