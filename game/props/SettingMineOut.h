#pragma once
// A thunder-out hole: registers itself in the stage's hole table at start, under [BindId][BundleId],
// with its starting angle, along which the ball leaves it.
#include "engine/core/Component.h"
#include "game/state/CellLib.h"

namespace game {

class SettingMineOut final : public engine::Component {
public:
    int rotateCon = 0;     // as for SettingMineIn
    int BindId = 0;        // the group (thunder-in hole) this hole belongs to, 0..10
    int BundleId = 0;      // the hole's number within its group, 0..5, without gaps
    float ForceValue = 0;  // speed of the ball leaving this hole along its starting up direction
    static void Reflect(engine::Reflector<SettingMineOut>& r) {
        r.Field("rotateCon", &SettingMineOut::rotateCon)
            .Field("BindId", &SettingMineOut::BindId)
            .Range(0, CellLib::kBindIds - 1)
            .Field("BundleId", &SettingMineOut::BundleId)
            .Range(0, CellLib::kBundleIds - 1)
            .Field("ForceValue", &SettingMineOut::ForceValue);
    }

    void Start() override;
};

}  // namespace game
