/*
 * Swaps the displayed picture with a short cross-fade when a suitable object enters the trigger.
 * The enter hook filters the contacts and passes a sprite name to GradientCG, which sets up both
 * images and leaves the fading to two tweens.
 */
#include "game/props/ListenerCollider.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/props/SpecifySprite.h"

namespace game {

namespace {

engine::Image* ImageOf(const engine::Handle<engine::Object>& object) {
    return object ? object->GetComponent<engine::Image>() : nullptr;
}

void FadeTo(engine::Image& image, float alpha) {
    engine::Image* target = &image;
    engine::Tweens::Color(
        image, [target] { return target->GetColor(); }, [target](engine::Color c) { target->SetColor(c); },
        engine::Color{1, 1, 1, alpha}, ListenerCollider::kFadeSeconds);
}

}  // namespace

void ListenerCollider::OnTriggerEnter2D(engine::Collider2D& other) {
    const engine::Object& object = other.GetObject();
    // Searching from position 0 tests only the start of the name: "Cover" passes, "MyCo" does not.
    if (object.name.rfind("Co", 0) != 0) return;
    engine::Image* a = ImageOf(picA);
    // Compares the object's own name with the shown sprite's name, so no fade starts when they are
    // equal.
    if (a && object.name == a->sprite.Name()) return;
    auto* picture = object.GetComponent<SpecifySprite>();
    if (!picture) return;
    StartRoutine(GradientCG(picture->sprite.Name()), "GradientCG");
}

engine::Routine ListenerCollider::GradientCG(std::string sprite) {
    engine::Image* a = ImageOf(picA);
    engine::Image* b = ImageOf(picB);
    if (a && b) {
        // The old picture must reach picB before picA takes the new one, or both images would show
        // the new sprite.
        b->SetSprite(a->sprite);
        a->SetSprite(sprite);
        a->SetColor({1, 1, 1, 0});
        b->SetColor({1, 1, 1, 1});
        FadeTo(*a, 1);
        FadeTo(*b, 0);
    }
    // The routine does not wait for the fades: it ends after this frame while the tweens run on.
    co_await engine::NextFrame{};
}

}  // namespace game
