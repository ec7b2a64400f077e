/*
 * Scans a controller's parameter and state lists from the front, comparing whole names exactly, so
 * the first of two equal names would win.
 */
#include "engine/anim/AnimatorController.h"

namespace engine {

int AnimatorController::FindParameter(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == n) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindState(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == n) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace engine
