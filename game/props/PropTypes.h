#pragma once
// The prop components, the placement and contact relays.

namespace game {

/// Registers the prop and relay component types with the engine's type registry (once).
void RegisterPropTypes();

}  // namespace game
