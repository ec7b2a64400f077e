#pragma once
// A clip: curves that set properties of the animated object and its children over time, and events
// that call methods by name at given times. Clips are read by AnimatorLibrary and shared, read-only,
// by every animator that plays them.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationBindings.h"
#include "engine/core/Reflection.h"

namespace engine {

/// Seconds by which a time may fall short of a key or event and still count as reaching it, so that
/// sums of 1/60 s frames land on the frame a time names.
inline constexpr double kEventTolerance = 1e-5;

struct AnimationKey {
    float time = 0;  ///< seconds from the clip's start
    AnimValue value;
};

/// One animated value: a property of the object at `path` below the animated object.
struct AnimationCurve {
    std::string path;  ///< "" for the animated object itself, else child names ("Body/Glow")
    const AnimatedProperty* property = nullptr;
    bool stepped = false;            ///< hold each key until the next (always so for strings and bools)
    std::vector<AnimationKey> keys;  ///< at least one, in time order
    std::string file;                ///< where the curve was written, for messages
    std::string pointer;

    /// The value at `time` seconds: the first key before it, the last after it, in between linear
    /// (floats and colours) or the earlier key (stepped).
    AnimValue Evaluate(float time) const;
};

struct AnimationEvent {
    float time = 0;
    std::string method;  ///< a method registered with Reflector::Method on the animated object
    Arg arg;             ///< nothing or a string
    std::string file;
    std::string pointer;
};

struct AnimationClip {
    std::string name;  ///< the clip's file name, or "<controller>/<state>" for an inline clip
    std::string file;
    std::string pointer;
    float length = 0;  ///< seconds; at least the last key and event time
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  ///< in time order (ties in file order)

    /// Where in the clip a playing time (seconds since the state began, any number of loops) falls.
    float ClipTime(double playTime) const;
    /// Calls `fire` for every event passed when the playing time goes from `from` to `to`
    /// (`from` excluded, `to` included), in order, once per pass of a looping clip; `fire` returns
    /// false to stop. The first pass's events at time 0 are not included: they fire on entering the
    /// clip (FireEntry). Times within kEventTolerance of an event count as reaching it.
    void ForEachEventBetween(double from, double to,
                             const std::function<bool(const AnimationEvent&)>& fire) const;
    /// Calls `fire` for the events at time 0, in order, until it returns false.
    void FireEntry(const std::function<bool(const AnimationEvent&)>& fire) const;
};

}  // namespace engine
