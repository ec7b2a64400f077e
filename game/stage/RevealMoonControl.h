#pragma once
// A revealed moon figure: idle animations; touching it resets the stage (through its events).
#include "engine/core/Component.h"

namespace game {

class RevealMoonControl final : public engine::Component {
public:
    static void Reflect(engine::Reflector<RevealMoonControl>& r) {
        r.Method("RandomAnimation", &RevealMoonControl::RandomAnimation);
    }

    void Start() override { RandomAnimation(); }
    /// Sets "Moon_Standby_1", "_2" or "_3" at random.
    void RandomAnimation();
};

}  // namespace game
