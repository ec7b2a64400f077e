#pragma once
// A relay without logic of its own: configured events (contacts, pointer events, animation
// events) call these operations, which find the stage controller (or the sound component) by its
// object name at call time and forward.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Object;
}

namespace game {

class GetScripts final : public engine::Component {
public:
    static void Reflect(engine::Reflector<GetScripts>& r) {
        r.Method("TecTenguColliderSetActive", &GetScripts::TecTenguColliderSetActive)
            .Method("TouchTheTengu", &GetScripts::TouchTheTengu)
            .Method("TouchTheRevea", &GetScripts::TouchTheRevea)
            .Method("Success", &GetScripts::Success)
            .Method("CollisionProps", &GetScripts::CollisionProps)
            .Method("PlaySoundTouch", &GetScripts::PlaySoundTouch);
    }

    /// Enables or disables the box collider of the stage's Tengu (its touch area).
    void TecTenguColliderSetActive(bool tmpBool);
    /// ConGameScene::TouchTheTengu.
    void TouchTheTengu();
    /// ConGameScene::Init: the stage is reset.
    void TouchTheRevea();
    /// ConGameScene::Success: the goal was reached.
    void Success();
    /// ConGameScene::CollisionProps(str): the ball's reaction to the prop in CellLib::tmpProps.
    void CollisionProps(std::string str);
    /// PlaySound::PlaySoundTouch of the object "Scripts" with `audioSource`.
    void PlaySoundTouch(engine::Object* audioSource);

private:
    engine::Handle<engine::Object> UnScripts;  // the object found on the latest call
};

}  // namespace game
