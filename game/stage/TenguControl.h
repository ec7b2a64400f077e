#pragma once
// The Tengu figure: idle animations while the player arranges the props, and the end of its
// turning animation, which releases the ball.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Object;
}

namespace game {

/// The Tengu animator's boolean: true from the touch until the reset.
inline constexpr const char* kTurned = "Turned";

class TenguControl final : public engine::Component {
public:
    int tenguType = 0;  // 0: the plain Tengu; 1: the black crow Tengu
    static void Reflect(engine::Reflector<TenguControl>& r) {
        r.Field("tenguType", &TenguControl::tenguType)
            .Method("RandomAnimation", &TenguControl::RandomAnimation)
            .Method("TenguToBall_End", &TenguControl::TenguToBall_End);
    }

    void Awake() override;
    void Start() override;

    /// Plays one of the two idle animations at random, unless the Tengu has turned.
    void RandomAnimation();
    /// Animation event at the end of the turning animation: ConGameScene::ForceTheBall.
    void TenguToBall_End();

    /// The trigger prefix of this Tengu's type: "Tengu_", "BlackTengu_", or "" for other types.
    static const char* Prefix(int tenguType);

private:
    void FindController();
    engine::Handle<engine::Object> scriptControl;  // "Scripts(GameScene)", found at creation
};

}  // namespace game
