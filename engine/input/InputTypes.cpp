/*
 * Registers the two input component types with the TypeRegistry singleton, each under its own
 * class name.
 */
#include "engine/input/EventTrigger.h"
#include "engine/input/Input.h"
#include "engine/input/Physics2DRaycaster.h"

namespace engine {

void RegisterInputTypes() {
    TypeRegistry::Instance().Register<Physics2DRaycaster>("Physics2DRaycaster");
    TypeRegistry::Instance().Register<EventTrigger>("EventTrigger");
}

}  // namespace engine
