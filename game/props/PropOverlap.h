#pragma once
// The one overlap record shared by all props (CellLib::tmpPropsCollider): the latest object that
// began to overlap the trigger of a wind, fire, water or water-channel wind prop; prop placement
// reads it when a prop is dropped.
#include "engine/core/Component.h"

namespace game {

/// Trigger hooks that keep the overlap record: a contact that begins records the other object, any
/// contact that ends clears the record (whichever object left).
class PropOverlap : public engine::Component {
public:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace game
