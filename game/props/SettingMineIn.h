#pragma once
// A thunder-in hole: takes the ball and sends it to a thunder-out hole of its group.
#include "engine/core/Component.h"
#include "game/state/CellLib.h"

namespace game {

class SettingMineIn final : public engine::Component {
public:
    int rotateCon = 0;  // 1 plays "RunRight", -1 "RunLeft", other values nothing
    int BindId = 0;     // the group of thunder-out holes this hole sends the ball to
    static void Reflect(engine::Reflector<SettingMineIn>& r) {
        r.Field("rotateCon", &SettingMineIn::rotateCon)
            .Field("BindId", &SettingMineIn::BindId)
            .Range(0, CellLib::kBindIds - 1);
    }

    void Start() override;

    /// Sets "RunRight" (1) or "RunLeft" (-1) on the object's own animator; other values nothing.
    static void StartSpin(engine::Object& hole, int rotateCon);
};

}  // namespace game
