#pragma once
// Relays the seal animation's events to the stage menu controller.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class EndAnim : public engine::Component {
public:
    engine::Handle<engine::Object> scriptsObj;  // the object that carries ConGameSceneMenu
    static void Reflect(engine::Reflector<EndAnim>& r) {
        r.Field("scriptsObj", &EndAnim::scriptsObj).Required().Method("FinishAnim", &EndAnim::FinishAnim);
    }
    /// "SealEnd" calls EndAnimSeal on the stage menu; any other event name does nothing.
    void FinishAnim(const std::string& tmpStr);
};

}  // namespace game
