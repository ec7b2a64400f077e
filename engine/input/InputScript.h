#pragma once
// Scripted fingers for tests and the headless runner. Each finger plays its own list of steps,
// one frame at a time, all fingers in parallel; a step makes the same pointer samples a real
// touch screen would, so scripted input takes exactly the path of real input.
//
//   auto& script = world.GetSystem<InputSystem>()->Script();
//   const int finger = script.Press(InputPoint::World({-2.5f, 3.0f}));
//   script.MoveTo(finger, InputPoint::World({1.0f, -2.0f}), 20).Hold(finger, 5).Release(finger);
//   script.Tap(InputPoint::Screen({540, 300}));
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Touch.h"

namespace engine {

class World;

/// A point for scripted input: screen pixels (origin bottom-left, y up) or world units. World
/// points are converted by the main camera when the step that uses them starts.
struct InputPoint {
    Vec2 value;
    bool world = false;

    static InputPoint Screen(Vec2 pixels) { return {pixels, false}; }
    static InputPoint World(Vec2 units) { return {units, true}; }
};

class InputScript {
public:
    using Finger = int;

    /// A new finger that goes down at `at`, `delayFrames` frames from now (0: the next frame).
    Finger Press(InputPoint at, int delayFrames = 0);
    /// Moves the finger in a straight line to `to`, one step per frame, over `frames` frames.
    InputScript& MoveTo(Finger finger, InputPoint to, int frames = 1);
    /// Moves the finger through every point of `path` at an even speed over `frames` frames.
    InputScript& MoveAlong(Finger finger, std::vector<InputPoint> path, int frames);
    /// Keeps the finger where it is for `frames` frames.
    InputScript& Hold(Finger finger, int frames);
    /// Lifts the finger (on the frame after its previous step).
    InputScript& Release(Finger finger);
    /// Press at `at` and release on the next frame.
    Finger Tap(InputPoint at, int delayFrames = 0);
    /// Press at `from`, move to `to` over `frames` frames, release on the frame after.
    Finger Drag(InputPoint from, InputPoint to, int frames);

    /// True when no finger has steps left to play.
    bool Idle() const;
    /// Drops every step; fingers still down are lifted on the next frame.
    void Clear();

    /// Plays one frame of every finger, appending its samples. `world` supplies the main camera for
    /// world points; a world point without one is an error reported to the world.
    void Advance(World& world, std::vector<InputSample>& out);

private:
    struct Step {
        enum class Kind { Wait, Press, Move, Release } kind = Kind::Wait;
        std::vector<InputPoint> points;  // Press: the point; Move: the path
        int frames = 1;
        // Filled when a Move starts: the path in screen pixels, from the finger's position.
        std::vector<Vec2> screenPath;
        int done = 0;

        static Step Make(Kind kind, int frames = 1, std::vector<InputPoint> points = {}) {
            Step step;
            step.kind = kind;
            step.frames = frames;
            step.points = std::move(points);
            return step;
        }
    };
    struct Track {
        Finger finger = 0;
        std::vector<Step> steps;  // front first
        bool down = false;
        Vec2 position;
    };

    Track* Find(Finger finger);
    Vec2 ToScreen(World& world, InputPoint p) const;
    static Vec2 AlongPath(const std::vector<Vec2>& path, float t);

    std::vector<Track> tracks_;
    Finger next_ = 1;
};

}  // namespace engine
