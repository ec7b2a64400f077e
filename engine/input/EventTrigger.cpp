/*
 * Registers the trigger's six events as named fields, and these strings are the keys scene files
 * use to bind calls to them.
 */
#include "engine/input/EventTrigger.h"

namespace engine {

void EventTrigger::Reflect(Reflector<EventTrigger>& r) {
    r.Field("onPointerDown", &EventTrigger::onPointerDown)
        .Field("onPointerUp", &EventTrigger::onPointerUp)
        .Field("onClick", &EventTrigger::onClick)
        .Field("onBeginDrag", &EventTrigger::onBeginDrag)
        .Field("onDrag", &EventTrigger::onDrag)
        .Field("onEndDrag", &EventTrigger::onEndDrag);
}

}  // namespace engine
