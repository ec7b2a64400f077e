#pragma once
// Small lookups into the fixed structure of prop objects (children by index, components on them).
#include "engine/core/Object.h"

namespace game {

/// Child `index` of `object`, or nullptr.
inline engine::Object* ChildAt(const engine::Object& object, int index) {
    engine::Transform* child = object.transform.GetChild(index);
    return child ? &child->GetObject() : nullptr;
}

/// Child `index` of `object` when there is an object, else nullptr (for chains of lookups).
inline engine::Object* ChildAt(const engine::Object* object, int index) {
    return object ? ChildAt(*object, index) : nullptr;
}

/// Component T on child `index` of `object`, or nullptr.
template <class T>
T* ChildComponent(const engine::Object& object, int index) {
    engine::Object* child = ChildAt(object, index);
    return child ? child->GetComponent<T>() : nullptr;
}

}  // namespace game
