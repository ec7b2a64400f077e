#pragma once
// A revealed sun figure: idle animations; touching it resets the stage (through its events).
#include "engine/core/Component.h"

namespace game {

class RevealSunControl final : public engine::Component {
public:
    static void Reflect(engine::Reflector<RevealSunControl>& r) {
        r.Method("RandomAnimation", &RevealSunControl::RandomAnimation);
    }

    void Start() override { RandomAnimation(); }
    /// Sets "Sun_Standby_1" or "Sun_Standby_2" at random.
    void RandomAnimation();
};

}  // namespace game
