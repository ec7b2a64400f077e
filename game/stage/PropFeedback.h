#pragma once
// What the player sees of a held prop: it lifts a little above its own resting scale, casts a soft
// shadow below it and shows where it will land (a ring), or that the drop will be pushed off a
// thunder-out hole (an arrow from the drop spot to where it glides) or refused (a struck ring).
// It settles back to its resting scale when dropped. The stage controller makes one at start.
//
// The lift changes only the look: the prop's trigger keeps its size in world units while it is
// lifted, so what the prop overlaps is the same as without the lift.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/stage/DrawOrders.h"

namespace engine {
class Object;
}

namespace game {

// Pictures of the landing marks (assets/art/feedback).
inline constexpr const char* kSpriteLanding = "落點";
inline constexpr const char* kSpritePushedOff = "落點_推開";
inline constexpr const char* kSpriteRefused = "落點_拒絕";

class PropFeedback final : public engine::Component {
public:
    engine::Handle<engine::Object> stage;  // the stage controller's object, which asks where drops land
    static void Reflect(engine::Reflector<PropFeedback>& r);

    static constexpr float kLift = 1.15f;           // scale of a held prop over its resting scale
    static constexpr float kLiftSeconds = 0.12f;    // tween up on pick-up
    static constexpr float kSettleSeconds = 0.15f;  // tween back down on drop
    static constexpr int kMarkOrder = order::kLandingMark;
    static constexpr int kShadowOrder = order::kHeldShadow;
    static constexpr int kRefusedOrder = order::kRefusedMark;

    ~PropFeedback() override;
    /// Follows each held prop with its shadow and its landing mark.
    void LateUpdate() override;

    /// The prop is picked up: it lifts, gets a shadow and a landing mark.
    void Lift(engine::Object& prop);
    /// The prop is dropped: the mark goes, the prop settles back to its resting scale.
    void Settle(engine::Object& prop);

    /// The shadow and the landing mark of a prop being held or settling (nullptr otherwise).
    engine::Object* ShadowOf(const engine::Object& prop) const;
    engine::Object* MarkOf(const engine::Object& prop) const;
    /// The scale the prop lies at and settles back to; its own scale when it is neither held nor settling.
    engine::Vec3 RestingScaleOf(const engine::Object& prop) const;

private:
    struct Held {
        engine::Handle<engine::Object> prop;
        engine::Vec3 restingScale{1, 1, 1};
        float lift = 1;            // 1 lying .. kLift held
        float radiusBase = 0;      // the trigger's radius at the resting scale
        float radiusApplied = -1;  // what we last set, to notice a radius set by someone else
        bool held = false;
        engine::Tween tween;
        engine::Handle<engine::Object> shadow;
        engine::Handle<engine::Object> mark;
    };

    Held* Find(const engine::Object& prop) const;
    void ApplyLift(Held& h, float lift);
    void Follow(Held& h);
    void Remove(Held& h);
    engine::Object& MakeSprite(const char* name, int order);

    std::vector<std::unique_ptr<Held>> held_;
};

}  // namespace game
