/*
 * Turns queued finger steps into input samples, one frame per call to Advance. The building calls
 * append steps to a finger's track; Advance plays the front step of each track, emits at most one
 * sample for it and drops the step once its frames are used up. A finger keeps its track while it
 * is down or has steps left. After that its number matches no track, and further calls for it are
 * ignored.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace engine {

InputScript::Finger InputScript::Press(InputPoint at, int delayFrames) {
    Track track;
    track.finger = next_++;
    // With a delay of 3 the Wait uses up three Advance calls and the press plays on the fourth.
    // With 0 no Wait is queued, since even an empty one would cost a frame.
    if (delayFrames > 0) track.steps.push_back(Step::Make(Step::Kind::Wait, delayFrames));
    track.steps.push_back(Step::Make(Step::Kind::Press, 1, {at}));
    tracks_.push_back(std::move(track));
    return tracks_.back().finger;
}

InputScript& InputScript::MoveTo(Finger finger, InputPoint to, int frames) {
    return MoveAlong(finger, {to}, frames);
}

InputScript& InputScript::MoveAlong(Finger finger, std::vector<InputPoint> path, int frames) {
    if (Track* track = Find(finger); track && !path.empty()) {
        // At least one frame is needed because Advance divides by this count. A call for an
        // unknown finger or with an empty path queues nothing.
        track->steps.push_back(Step::Make(Step::Kind::Move, std::max(frames, 1), std::move(path)));
    }
    return *this;
}

InputScript& InputScript::Hold(Finger finger, int frames) {
    if (Track* track = Find(finger); track && frames > 0) {
        track->steps.push_back(Step::Make(Step::Kind::Wait, frames));
    }
    return *this;
}

InputScript& InputScript::Release(Finger finger) {
    if (Track* track = Find(finger)) track->steps.push_back(Step::Make(Step::Kind::Release));
    return *this;
}

InputScript::Finger InputScript::Tap(InputPoint at, int delayFrames) {
    const Finger finger = Press(at, delayFrames);
    Release(finger);
    return finger;
}

InputScript::Finger InputScript::Drag(InputPoint from, InputPoint to, int frames) {
    const Finger finger = Press(from);
    MoveTo(finger, to, frames).Release(finger);
    return finger;
}

// A finger that is still down but has no steps left also counts as idle.
bool InputScript::Idle() const {
    return std::all_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.steps.empty(); });
}

void InputScript::Clear() {
    for (Track& track : tracks_) {
        // The tracks themselves stay, so that the next Advance can send the release. Fingers that
        // are not down are removed at the end of that call.
        track.steps.clear();
        if (track.down) track.steps.push_back(Step::Make(Step::Kind::Release));
    }
}

InputScript::Track* InputScript::Find(Finger finger) {
    for (Track& track : tracks_) {
        if (track.finger == finger) return &track;
    }
    return nullptr;
}

Vec2 InputScript::ToScreen(World& world, InputPoint p) const {
    if (!p.world) return p.value;
    const Camera* camera = Camera::Main(world);
    if (!camera) {
        world.ReportError("scripted input: no active camera tagged \"" + std::string(Camera::kMainCameraTag) +
                          "\" to place a world point; the point is used as pixels");
        return p.value;
    }
    return camera->WorldToScreenPoint(Vec3{p.value, 0}).XY();
}

// Finds the point at fraction t of the path's length, not of its point count, which keeps the
// speed even. For (0,0), (10,0), (10,30) and t 0.5, the total is 40 and 20 is left; the first
// segment takes 10, and the other 10 of 30 lead to (10,10). A path without length gives its last
// point.
Vec2 InputScript::AlongPath(const std::vector<Vec2>& path, float t) {
    float total = 0;
    for (std::size_t i = 1; i < path.size(); ++i) total += (path[i] - path[i - 1]).Length();
    if (total <= 0 || t >= 1) return path.back();
    float left = t * total;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const float length = (path[i] - path[i - 1]).Length();
        if (left <= length && length > 0) return path[i - 1] + (path[i] - path[i - 1]) * (left / length);
        left -= length;
    }
    return path.back();
}

void InputScript::Advance(World& world, std::vector<InputSample>& out) {
    for (Track& track : tracks_) {
        if (track.steps.empty()) continue;
        Step& step = track.steps.front();
        InputSample sample;
        sample.source = InputSample::Source::Script;
        sample.finger = track.finger;
        bool emit = false;
        switch (step.kind) {
            case Step::Kind::Wait:
                ++step.done;
                break;
            case Step::Kind::Press:
                track.position = ToScreen(world, step.points.front());
                track.down = true;
                sample.kind = InputSample::Kind::Down;
                emit = true;
                step.done = step.frames;
                break;
            case Step::Kind::Move:
                if (!track.down) {  // moving a finger that is not down does nothing
                    step.done = step.frames;
                    break;
                }
                // The path is converted once, on the first frame of the move, so a camera that
                // moves afterwards does not bend it. It starts at the finger's current position.
                if (step.screenPath.empty()) {
                    step.screenPath.push_back(track.position);
                    for (const InputPoint& p : step.points) step.screenPath.push_back(ToScreen(world, p));
                }
                ++step.done;
                track.position = AlongPath(step.screenPath,
                                           static_cast<float>(step.done) / static_cast<float>(step.frames));
                sample.kind = InputSample::Kind::Move;
                emit = true;
                break;
            case Step::Kind::Release:
                step.done = step.frames;
                if (!track.down) break;
                track.down = false;
                sample.kind = InputSample::Kind::Up;
                emit = true;
                break;
        }
        if (emit) {
            sample.position = track.position;
            out.push_back(sample);
        }
        if (step.done >= step.frames) track.steps.erase(track.steps.begin());
    }
    // Fingers that are up with nothing left to play are finished.
    std::erase_if(tracks_, [](const Track& t) { return t.steps.empty() && !t.down; });
}

}  // namespace engine
