/*
 * Turns the linear progress of a tween into eased progress, one formula per curve and with no
 * state. Evaluate clamps its input, then picks the curve; each curve runs from 0 to 1, up to float
 * rounding, though the Back and Elastic ones leave that range on the way. The bounce curves are
 * all derived from OutBounce, and the in-out power curves share InOutPow.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

namespace {

constexpr float kBack = 1.70158f;                // overshoot of the Back eases (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;     // the same overshoot for each half of InOutBack
constexpr float kElastic = 2 * kPi / 3;          // one oscillation every 0.3 of the tween
constexpr float kElasticInOut = 2 * kPi / 4.5f;  // one every 0.45 of each half

// Four parabolas of the same steepness, each shifted to its own lowest point and raised so that
// neighbours meet at 1. The second is centred on 1.5 / 2.75 with a floor of 0.75, and at both its
// ends n * t * t is 0.25, which makes 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The in-out form of a power ease: t^p doubled up to the middle, mirrored after it.
float InOutPow(float t, float p) {
    // For p = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875; both
    // halves meet at 0.5.
    return t < 0.5f ? std::pow(2.0f, p - 1) * std::pow(t, p) : 1 - std::pow(-2 * t + 2, p) / 2;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // The circular curves rely on this: outside 0..1 their square roots would get negative
    // arguments and return NaN.
    t = math::Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return std::pow(t, 4.0f);
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return std::pow(t, 5.0f);
        case Ease::OutQuint:
            return 1 - std::pow(1 - t, 5.0f);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            // The power alone would give 2^-10, about 0.001, at the start, so 0 is returned
            // outright.
            return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0 || t >= 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InBack:
            // Early on the squared term outweighs the cubed one, which pulls the value below 0; at
            // t = 1 they leave exactly the 1.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            // u runs from -1 to 0, which makes this InBack turned round: 1 - InBack(1 - t).
            const float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float u = 2 * t;
            return t < 0.5f ? u * u * ((kBackInOut + 1) * u - kBackInOut) / 2
                            : ((u - 2) * (u - 2) * ((kBackInOut + 1) * (u - 2) + kBackInOut) + 2) / 2;
        }
        case Ease::InElastic:
            // At t = 0 the formula below would give about -0.0005, so both ends are returned as
            // they are.
            if (t <= 0 || t >= 1) return t;
            return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * kElastic);
        case Ease::OutElastic:
            if (t <= 0 || t >= 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * kElastic) + 1;
        case Ease::InOutElastic:
            if (t <= 0 || t >= 1) return t;
            return t < 0.5f
                       ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2
                       : std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticInOut) / 2 + 1;
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half plays a whole bounce at double speed and half height, joining at 0.5.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // A value that matches no case falls back to linear progress.
    return t;
}

}  // namespace engine
