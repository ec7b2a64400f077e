#pragma once
// Internal: a Box2D body and the transform it follows. A Rigidbody2D owns one; so does each
// collider without a rigid body (a static body of its own). Physics2D keeps them in sync lists.
#include <cstdint>

#include "engine/core/Math.h"

class b2Body;

namespace engine {

class Collider2D;
class Object;
class Rigidbody2D;
class Transform;

namespace detail {

struct PhysicsBody {
    b2Body* body = nullptr;
    Transform* transform = nullptr;
    Rigidbody2D* rigidbody = nullptr;  ///< nullptr: the static body of a bodiless collider
    Collider2D* collider = nullptr;    ///< the bodiless collider, when rigidbody is nullptr
    // Slot in Physics2D's sync lists.
    std::int8_t list = -1;
    std::uint32_t index = 0;
};

/// One entry of Physics2D's sync lists, stored by value so the per-step scan stays in one block.
struct SyncRecord {
    Transform* transform = nullptr;
    b2Body* body = nullptr;
    PhysicsBody* owner = nullptr;
    // The transform's world pose as last read or written; a difference means code moved it.
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};
};

/// A non-dynamic collider near another one (Collider2D::near_), with what this side's last exact
/// test of the pair found: Box2D's distance search state (a b2SimplexCache, shape A being the
/// lower id's), so the next search starts from the last one's result, and how far the two may
/// move from the poses of that test before its answer can change.
struct NearCollider {
    Collider2D* other = nullptr;
    float metric = 0;
    std::uint16_t count = 0;
    std::uint8_t indexA[3] = {};
    std::uint8_t indexB[3] = {};
    bool overlap = false;  // the last test's result
    // The last test's result holds while the points of both shapes together have moved less than
    // this since (negative: no result to go by). The bodies' poses at that test follow.
    float margin = -1;
    Vec2 atA{}, atB{};
    float angleA = 0, angleB = 0;     // radians
    std::uint32_t pair = UINT32_MAX;  // where the pair was last in Physics2D's pair list (checked)
};

/// Logs, once per run, that a physics component was enabled in a world without Physics2D.
void WarnNoPhysics(const Object& object);

/// What Box2D is handed for `what` of `object`: a finite number within ±kLargestFieldNumber (Box2D
/// stops the program on a NaN or an infinity). A NaN becomes `fallback`, anything larger the
/// nearest limit; the first such value of a run is logged, as it means a fault upstream.
float ForBox2D(float value, const char* what, const Object& object, float fallback = 0);
Vec2 ForBox2D(Vec2 value, const char* what, const Object& object);

}  // namespace detail
}  // namespace engine
