/*
 * Samples a curve at a clip time and works out which events a stretch of playing time passes.
 * Playing time keeps growing across loops: ClipTime folds it into the clip for Evaluate, while
 * ForEachEventBetween takes it unfolded, so that every pass counts. FireEntry covers the events at
 * time 0, which a span starting at 0 leaves out. Both event walks end as soon as the callback
 * returns false.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimValue AnimationCurve::Evaluate(float time) const {
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The tolerance lets a stepped key at 0.5 show already at 0.499995. The key found may then lie
    // slightly ahead of the time, hence the clamp below.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time + kEventTolerance,
                                        [](double t, const AnimationKey& k) { return t < k.time; });
    if (after == keys.end()) return keys.back().value;
    const AnimationKey& a = *(after - 1);
    const AnimationKey& b = *after;
    const bool interpolates =
        property && (property->kind == AnimValueKind::Float || property->kind == AnimValueKind::Color);
    if (stepped || !interpolates || b.time <= a.time) return a.value;
    const float t = math::Clamp01((time - a.time) / (b.time - a.time));
    if (const auto* f = std::get_if<float>(&a.value)) return math::Lerp(*f, std::get<float>(b.value), t);
    return math::Lerp(std::get<Color>(a.value), std::get<Color>(b.value), t);
}

float AnimationClip::ClipTime(double playTime) const {
    if (length <= 0 || playTime <= 0) return 0;
    if (!loop) return static_cast<float>(std::min<double>(playTime, length));
    // With length 2, a playing time of 5 gives 1 here; a clip that does not loop stays at 2.
    return static_cast<float>(std::fmod(playTime, static_cast<double>(length)));
}

void AnimationClip::ForEachEventBetween(double from, double to,
                                        const std::function<bool(const AnimationEvent&)>& fire) const {
    if (events.empty() || to <= from) return;
    // Shifting both ends equally makes adjoining spans meet without overlap: an event within
    // tolerance of one span's end is not fired again by the next.
    const double lo = from + kEventTolerance;
    const double hi = to + kEventTolerance;
    if (!loop || length <= 0) {
        for (const auto& e : events) {
            if (e.time > lo && e.time <= hi && !fire(e)) return;
        }
        return;
    }
    // Pass k of a looping clip plays its events at k * length + time. A very long frame over a very
    // short clip plays at most the last kMaxPasses passes.
    constexpr long long kMaxPasses = 1000;
    const double len = length;
    const long long last = static_cast<long long>(std::floor(hi / len));
    long long first = std::max(0LL, static_cast<long long>(std::floor(lo / len)) - 1);
    first = std::max(first, last - kMaxPasses);
    for (long long k = first; k <= last; ++k) {
        for (const auto& e : events) {
            const double at = static_cast<double>(k) * len + e.time;
            if (at > lo && at <= hi && !fire(e)) return;
        }
    }
}

void AnimationClip::FireEntry(const std::function<bool(const AnimationEvent&)>& fire) const {
    for (const auto& e : events) {
        // Relies on the events being in time order.
        if (e.time > kEventTolerance) return;
        if (!fire(e)) return;
    }
}

}  // namespace engine
