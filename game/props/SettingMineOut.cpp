#include "game/props/SettingMineOut.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/props/SettingMineIn.h"
#include "game/state/CellLib.h"

namespace game {

void SettingMineOut::Start() {
    // The tables are 11 x 6. Scene files cannot number a hole outside them (the fields' ranges);
    // a hole numbered in code still never writes past the table.
    if (BindId < 0 || BindId >= CellLib::kBindIds || BundleId < 0 || BundleId >= CellLib::kBundleIds) {
        engine::Log::Error("thunder-out hole \"{}\": BindId {} / BundleId {} outside 0..{} / 0..{}",
                           GetObject().Path(), BindId, BundleId, CellLib::kBindIds - 1,
                           CellLib::kBundleIds - 1);
    } else {
        const auto bind = static_cast<std::size_t>(BindId);
        const auto bundle = static_cast<std::size_t>(BundleId);
        CellLib::mineOutProps[bind][bundle] = GetObject().Ref();
        float angle = std::fmod(GetTransform().Rotation(), 360.0f);
        if (angle < 0) angle += 360.0f;
        CellLib::mineOutInitRotationZ[bind][bundle] = angle;
    }
    SettingMineIn::StartSpin(GetObject(), rotateCon);
}

}  // namespace game
