/*
 * Names a target for messages, reading object_ only while the object is alive.
 */
#include "engine/tween/TweenTarget.h"

namespace engine {

std::string TweenTarget::Describe() const {
    if (isShared_) return "a shared resource";
    if (!Alive() || !object_) return "a destroyed object";
    return "\"" + object_->Path() + "\"";
}

}  // namespace engine
