/*
 * Keeps only the latest contact: a second enter replaces the first, and no list of overlapping
 * objects is held.
 */
#include "game/props/PropOverlap.h"

#include "engine/physics/Collider2D.h"
#include "game/state/CellLib.h"

namespace game {

void PropOverlap::OnTriggerEnter2D(engine::Collider2D& other) {
    CellLib::tmpPropsCollider = other.GetObject().Ref();
}

void PropOverlap::OnTriggerExit2D(engine::Collider2D& /*other*/) {
    CellLib::tmpPropsCollider = nullptr;
}

}  // namespace game
