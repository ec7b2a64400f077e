#pragma once
// Components of the success sequence: the reinforcements' kind, and the relay that passes the end
// events of the stage's animations (cloud, reinforcements, pause and resume) to the controller.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

/// On the reinforcements: which Tengu and figure arrive (1 plain+sun, 2 plain+moon, 3 crow+sun,
/// 4 crow+moon; anything else: no trigger and no sound).
class SuccessAnimControl : public engine::Component {
public:
    int tenguType = 1;
    static void Reflect(engine::Reflector<SuccessAnimControl>& r) {
        r.Field("tenguType", &SuccessAnimControl::tenguType);
    }

    /// The reinforcements' trigger and the success sound of `tenguType`, or nullptr.
    static const char* TriggerOf(int tenguType);
    static const char* SoundOf(int tenguType);
};

/// Relays animation events with a text: "CloundEnd", "ReinforcementsEnd" (success sequence),
/// "GameMenuPauseEnd" / "GameMenuPlayEnd" (the stage's pause and resume animations).
class EndAnimGameScene : public engine::Component {
public:
    static void Reflect(engine::Reflector<EndAnimGameScene>& r) {
        r.Method("FinishAnim", &EndAnimGameScene::FinishAnim);
    }

    void Start() override;
    void FinishAnim(const std::string& tmpStr);

private:
    engine::Handle<engine::Object> scriptsObj;  // "Scripts(GameScene)", found on start
};

/// A drag-target zone of the stage 1-2 tutorial: knows whether its wind prop lies in it.
class TeachingFun : public engine::Component {
public:
    bool correct = false;
    static inline bool correctA = false;
    static inline bool correctB = false;
    static inline bool correctC = false;
    static void Reflect(engine::Reflector<TeachingFun>& r);

    void Start() override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
    /// A dragged prop was released: snaps it into its zone when it lies there, then the hint check.
    void CheckCollision(engine::Object* obj);
    /// Opens the next hint (and in the first phase the Tengu) once all three props lie in place.
    void OpenTenguCollision();

private:
    bool Active() const;
};

/// Registers the success-sequence and tutorial components.
void RegisterSuccessTypes();

}  // namespace game
