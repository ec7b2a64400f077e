/*
 * Forwards a prop's pointer events to the stage controller, which is looked up by object name on
 * each event. The handle is only written here, never used as a cache, so a replaced controller
 * object is picked up by the next event.
 */
#include "game/props/GetProps.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/stage/ConGameScene.h"

namespace game {

namespace {

ConGameScene* FindController(const engine::Component& self, engine::Handle<engine::Object>& unScripts) {
    engine::World* world = self.GetWorld();
    engine::Object* scripts = world ? world->Find(kGameSceneScripts) : nullptr;
    // Also overwritten when the lookup fails, so no object from an earlier call stays recorded.
    unScripts = scripts ? scripts->Ref() : nullptr;
    return scripts ? scripts->GetComponent<ConGameScene>() : nullptr;
}

}  // namespace

void GetProps::PointDownProps(engine::Object* props) {
    if (auto* con = FindController(*this, UnScripts)) con->PointDownProps(props);
}

void GetProps::MoveProps(engine::Object* props) {
    if (auto* con = FindController(*this, UnScripts)) con->MoveProps(props);
}

void GetProps::PointUpProps(engine::Object* props) {
    if (auto* con = FindController(*this, UnScripts)) con->PointUpProps(props);
}

}  // namespace game
