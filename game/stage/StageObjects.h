#pragma once
// Small helpers of the stage controller over the fixed structure of stage objects.
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/props/PropChildren.h"

namespace game::stage {

inline void SetTrigger(engine::Object* object, const char* trigger) {
    if (!object) return;
    if (auto* animator = object->GetComponent<engine::Animator>()) animator->SetTrigger(trigger);
}

inline void SetActive(engine::Object* object, bool active) {
    if (object) object->SetActive(active);
}

template <class T>
void EnableOn(engine::Object* object, bool enabled) {
    if (!object) return;
    if (auto* c = object->GetComponent<T>()) c->SetEnabled(enabled);
}

inline void SetOrder(engine::Object* object, int order) {
    if (!object) return;
    if (auto* renderer = object->GetComponent<engine::SpriteRenderer>()) renderer->sortingOrder = order;
}

inline void SetRadius(engine::Object& object, float radius) {
    if (auto* circle = object.GetComponent<engine::CircleCollider2D>()) circle->SetRadius(radius);
}

/// Children 0..3 of a water channel: its walls and parts, each with a box collider.
inline void SetAisleColliders(engine::Object& aisle, bool enabled) {
    for (int i = 0; i < 4; ++i) EnableOn<engine::BoxCollider2D>(ChildAt(aisle, i), enabled);
}

}  // namespace game::stage
