#pragma once
// A fire prop: sets the ball burning (the stage controller's rule); by itself it only keeps the
// overlap record.
#include "game/props/PropOverlap.h"

namespace game {

class SettingFire final : public PropOverlap {
public:
    static void Reflect(engine::Reflector<SettingFire>&) {}
};

}  // namespace game
