/*
 * Builds colour tweens whose lambdas hold the graphic by reference, so it must stay alive for as
 * long as they can run.
 */
#include "engine/ui/UiTweens.h"

namespace engine::Tweens {

Tween Color(Graphic& graphic, engine::Color to, float duration) {
    return Color(
        graphic, [&graphic] { return graphic.color; }, [&graphic](engine::Color c) { graphic.color = c; }, to,
        duration);
}

Tween Fade(Graphic& graphic, float alpha, float duration) {
    // Red, green and blue are taken at the call, not when a delayed tween starts.
    engine::Color to = graphic.color;
    to.a = alpha;
    return Color(graphic, to, duration);
}

}  // namespace engine::Tweens
