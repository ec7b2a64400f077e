#pragma once
// Colour tweens of interface graphics (images, texts), on top of the tween module:
//
//   engine::Tweens::Color(image, {1, 1, 1, 0}, 1.0f).SetDelay(1).SetEase(engine::Ease::InOutQuad);
//   engine::Tweens::Kill(image.GetObject());   // also stops them
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"

namespace engine::Tweens {

/// The graphic's colour to `to` over `duration` game seconds, on the current world.
Tween Color(Graphic& graphic, engine::Color to, float duration);
/// The graphic's alpha to `alpha`, its colour kept.
Tween Fade(Graphic& graphic, float alpha, float duration);

}  // namespace engine::Tweens
