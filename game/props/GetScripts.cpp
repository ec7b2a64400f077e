/*
 * Lets configured events reach the stage controller or the sound component without holding a link
 * to either. Each operation runs the same lookup by name, then forwards if the component was
 * found; otherwise the event is dropped without a message. The one handle is shared by both kinds
 * of lookup, so it may point at either object.
 */
#include "game/props/GetScripts.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/flow/ConAudio.h"
#include "game/stage/ConGameScene.h"
#include "game/state/ObjectNames.h"

namespace game {

namespace {

// T is looked up only on the named object itself. The handle is set even if that object lacks a T,
// so a set handle does not prove that the call was forwarded.
template <class T>
T* Lookup(const engine::Component& self, engine::Handle<engine::Object>& unScripts, const char* name) {
    engine::World* world = self.GetWorld();
    engine::Object* found = world ? world->Find(name) : nullptr;
    unScripts = found ? found->Ref() : nullptr;
    return found ? found->GetComponent<T>() : nullptr;
}

}  // namespace

void GetScripts::TecTenguColliderSetActive(bool tmpBool) {
    auto* con = Lookup<ConGameScene>(*this, UnScripts, kGameSceneScripts);
    if (!con) return;
    if (auto* box = con->tenguPlayer->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(tmpBool);
}

void GetScripts::TouchTheTengu() {
    if (auto* con = Lookup<ConGameScene>(*this, UnScripts, kGameSceneScripts)) con->TouchTheTengu();
}

void GetScripts::TouchTheRevea() {
    // The event name differs from the operation: this one resets the stage through Init.
    if (auto* con = Lookup<ConGameScene>(*this, UnScripts, kGameSceneScripts)) con->Init();
}

void GetScripts::Success() {
    if (auto* con = Lookup<ConGameScene>(*this, UnScripts, kGameSceneScripts)) con->Success();
}

void GetScripts::CollisionProps(std::string str) {
    if (auto* con = Lookup<ConGameScene>(*this, UnScripts, kGameSceneScripts))
        con->CollisionProps(std::move(str));
}

void GetScripts::PlaySoundTouch(engine::Object* audioSource) {
    if (auto* sound = Lookup<PlaySound>(*this, UnScripts, kScriptsObjectName))
        sound->PlaySoundTouch(audioSource);
}

}  // namespace game
