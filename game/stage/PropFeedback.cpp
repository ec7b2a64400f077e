#include "game/stage/PropFeedback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/stage/ConGameScene.h"

namespace game {

namespace {

// Ink (#2b2622), see-through: the shadow of a lifted prop.
constexpr engine::Color kShadowInk{0.169f, 0.149f, 0.133f, 0.45f};
// How far below and to the right the shadow falls at full lift, in world units.
constexpr engine::Vec2 kShadowOffset{0.18f, -0.32f};
// A landing ring is this much wider than the lying prop, so that it shows around the lifted one.
constexpr float kMarkOverProp = 1.3f;

engine::Vec3 Times(engine::Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z};
}

}  // namespace

void PropFeedback::Reflect(engine::Reflector<PropFeedback>&) {}

PropFeedback::~PropFeedback() {
    for (auto& h : held_) h->tween.Kill();
}

PropFeedback::Held* PropFeedback::Find(const engine::Object& prop) const {
    for (const auto& h : held_) {
        if (h->prop.Get() == &prop) return h.get();
    }
    return nullptr;
}

engine::Object& PropFeedback::MakeSprite(const char* name, int order) {
    engine::Object& o = GetObject().GetScene()->CreateObject(name);
    auto& renderer = o.AddComponent<engine::SpriteRenderer>();
    renderer.sortingOrder = order;
    return o;
}

void PropFeedback::Lift(engine::Object& prop) {
    Held* h = Find(prop);
    if (!h) {
        held_.push_back(std::make_unique<Held>());
        h = held_.back().get();
        h->prop = prop.Ref();
        h->restingScale = prop.transform.LocalScale();  // a settling prop keeps the scale it had
        engine::Object& shadow = MakeSprite("Held Prop Shadow", kShadowOrder);
        shadow.GetComponent<engine::SpriteRenderer>()->color = kShadowInk;
        h->shadow = shadow.Ref();
        h->mark = MakeSprite("Held Prop Landing", kMarkOrder).Ref();
    }
    h->held = true;
    h->tween.Kill();
    Held* self = h;
    h->tween = engine::Tweens::Float(
        prop.transform, [self] { return self->lift; }, [this, self](float f) { ApplyLift(*self, f); }, kLift,
        kLiftSeconds);
    if (!h->tween.IsActive()) ApplyLift(*h, kLift);  // no tweens in this world: lift at once
    Follow(*h);
}

void PropFeedback::Settle(engine::Object& prop) {
    Held* h = Find(prop);
    if (!h) return;
    h->held = false;
    h->tween.Kill();
    Held* self = h;
    h->tween = engine::Tweens::Float(
                   prop.transform, [self] { return self->lift; },
                   [this, self](float f) { ApplyLift(*self, f); }, 1.0f, kSettleSeconds)
                   .OnComplete([this, self] { ApplyLift(*self, 1.0f); });
    if (!h->tween.IsActive()) ApplyLift(*h, 1.0f);
    Follow(*h);
}

void PropFeedback::ApplyLift(Held& h, float lift) {
    engine::Object* prop = h.prop.Get();
    if (!prop) return;
    h.lift = lift;
    prop->transform.SetLocalScale(Times(h.restingScale, lift));
    // Keep the trigger's size in world units: what a held prop overlaps must not change with its look.
    if (auto* circle = prop->GetComponent<engine::CircleCollider2D>()) {
        if (circle->Radius() != h.radiusApplied) h.radiusBase = circle->Radius();
        h.radiusApplied = lift == 1.0f ? h.radiusBase : h.radiusBase / lift;
        circle->SetRadius(h.radiusApplied);
    }
}

void PropFeedback::LateUpdate() {
    for (auto& h : held_) Follow(*h);
    for (std::size_t i = 0; i < held_.size();) {
        Held& h = *held_[i];
        const bool gone = !h.prop.Get();
        const bool settled = !h.held && !h.tween.IsActive();
        if (gone || settled) {
            Remove(h);
            held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void PropFeedback::Remove(Held& h) {
    h.tween.Kill();
    engine::World* world = GetWorld();
    if (!world) return;
    if (engine::Object* o = h.shadow.Get()) world->Destroy(*o);
    if (engine::Object* o = h.mark.Get()) world->Destroy(*o);
}

void PropFeedback::Follow(Held& h) {
    engine::Object* prop = h.prop.Get();
    engine::Object* shadow = h.shadow.Get();
    engine::Object* mark = h.mark.Get();
    if (!prop || !shadow || !mark) return;
    const auto* look = prop->GetComponent<engine::SpriteRenderer>();
    const bool shown = prop->ActiveInHierarchy() && look && look->IsEnabled();
    const engine::Vec3 at = prop->transform.Position();

    // The shadow: the prop's own picture in thin ink, falling further off the higher it is lifted.
    const float height = (h.lift - 1.0f) / (kLift - 1.0f);
    shadow->SetActive(shown && height > 0.01f);
    if (shadow->ActiveSelf()) {
        auto* r = shadow->GetComponent<engine::SpriteRenderer>();
        r->sprite = look->sprite;
        r->flipX = look->flipX;
        r->flipY = look->flipY;
        shadow->transform.SetPosition(
            {at.x + kShadowOffset.x * height, at.y + kShadowOffset.y * height, at.z + 0.01f});
        shadow->transform.SetLocalRotation(prop->transform.Rotation());
        shadow->transform.SetLocalScale(prop->transform.LossyScale());
    }

    // The mark: only while held, at the spot the drop would give the prop.
    const engine::Object* scripts = stage.Get();
    const ConGameScene* con = scripts ? scripts->GetComponent<ConGameScene>() : nullptr;
    mark->SetActive(shown && h.held && con);
    if (!mark->ActiveSelf()) return;
    const PropDrop drop = con->DropOf(*prop);
    const engine::Transform* parent = prop->transform.Parent();
    const engine::Vec3 target = parent ? parent->TransformPoint(drop.localTarget) : drop.localTarget;
    auto* r = mark->GetComponent<engine::SpriteRenderer>();
    const char* picture = drop.kind == PropDrop::Kind::PushedOff ? kSpritePushedOff
                          : drop.kind == PropDrop::Kind::Refused ? kSpriteRefused
                                                                 : kSpriteLanding;
    if (r->sprite.Name() != picture) r->SetSprite(picture);
    r->sortingOrder = drop.kind == PropDrop::Kind::Refused ? kRefusedOrder : kMarkOrder;

    // Sized from the prop as it lies, so the ring fits whatever scale and picture the prop has.
    const engine::Vec2 propSize = look->sprite.Size();
    const engine::Vec3 lying = prop->transform.LossyScale() * (1.0f / h.lift);
    const float across = std::max(propSize.x * std::fabs(lying.x), propSize.y * std::fabs(lying.y));
    const engine::Vec2 markSize = r->sprite.Size();
    const float scale = markSize.y > 0 ? across * kMarkOverProp / markSize.y : 1.0f;
    mark->transform.SetLocalScale({scale, scale, 1});

    if (drop.kind == PropDrop::Kind::PushedOff) {
        // The arrow's tail is the drop spot, its head the ring where the prop will glide to.
        const engine::Vec2 way = target.XY() - at.XY();
        mark->transform.SetPosition({target.x, target.y, at.z + 0.02f});
        mark->transform.SetLocalRotation(std::atan2(way.y, way.x) * engine::kRad2Deg);
    } else if (drop.kind == PropDrop::Kind::Refused) {
        mark->transform.SetPosition({at.x, at.y, at.z + 0.02f});
        mark->transform.SetLocalRotation(0);
    } else {
        mark->transform.SetPosition({target.x, target.y, at.z + 0.02f});
        mark->transform.SetLocalRotation(0);
    }
}

engine::Object* PropFeedback::ShadowOf(const engine::Object& prop) const {
    const Held* h = Find(prop);
    return h ? h->shadow.Get() : nullptr;
}

engine::Object* PropFeedback::MarkOf(const engine::Object& prop) const {
    const Held* h = Find(prop);
    return h ? h->mark.Get() : nullptr;
}

engine::Vec3 PropFeedback::RestingScaleOf(const engine::Object& prop) const {
    const Held* h = Find(prop);
    return h ? h->restingScale : prop.transform.LocalScale();
}

}  // namespace game
