#pragma once
// The input state of a world, rebuilt at the start of every frame from the SDL events the app
// fed in since the last frame and from scripted input: the touch list, the mouse and the screen.
//
// The mouse's left button acts as one finger while no touch is down. SDL's own translations
// between mouse and touch (mouse events made from touches, touches made from the mouse) are
// dropped, so nothing is counted twice; instead the first finger down also drives the mouse
// position and left button (simulateMouseWithTouches), so code that reads the mouse works on a phone.
// Screen positions are pixels of the world's `display`.
#include <SDL2/SDL_events.h>

#include <span>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/Touch.h"
#include "engine/render/Camera.h"

namespace engine {

class InputSystem final : public WorldSystem {
public:
    /// When true, the first finger down also moves the mouse and holds its left button.
    bool simulateMouseWithTouches = true;

    /// Queues an SDL event for the next frame. Needs no SDL initialisation; other event types are
    /// ignored. Positions become pixels of the world's display at the start of that frame.
    void Feed(const SDL_Event& event);

    /// The touches of this frame in the order they went down.
    std::span<const Touch> Touches() const { return touches_; }
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    /// The touch at `index`; out of range, a touch with fingerId -1 in phase Canceled.
    Touch GetTouch(int index) const;

    /// The mouse position in pixels (origin bottom-left, y up).
    Vec2 MousePosition() const { return mousePosition_; }
    /// Held now / pressed this frame / released this frame (0 left, 1 right, 2 middle).
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

    /// Scripted fingers for tests and the headless runner; they run in this system's frames.
    InputScript& Script() { return script_; }

    void BeginFrame(World& world) override;

private:
    struct SourceKey {
        InputSample::Source source;
        std::int64_t device;
        std::int64_t finger;
        bool operator==(const SourceKey&) const = default;
    };
    struct ButtonState {
        bool held = false, down = false, up = false;
    };

    static SourceKey KeyOf(const InputSample& s);
    /// An SDL event's sample with its position as SDL gave it, turned into pixels at the frame start.
    struct RawEvent {
        enum class Coordinates { None, Normalised, Points };
        InputSample sample;
        Coordinates coordinates = Coordinates::None;
        Vec2 position;
    };
    static Vec2 ToPixels(const RawEvent& e, const Display& display);
    /// Applies one sample; false when it must wait for the next frame so that no phase is lost.
    bool Apply(const InputSample& s);
    bool ApplyTouch(const InputSample& s);
    bool ApplyMouse(const InputSample& s);
    int FindLive(const SourceKey& key) const;
    int FindListed(const SourceKey& key) const;
    int LowestFreeFingerId() const;
    bool AnyTouchDown() const;
    void PressButton(int button);
    void ReleaseButton(int button);

    std::vector<Touch> touches_;
    std::vector<SourceKey> keys_;  // parallel to touches_
    std::vector<RawEvent> pending_;
    std::vector<InputSample> deferred_;
    ButtonState buttons_[kMouseButtonCount];
    Vec2 mousePosition_;
    bool simulating_ = false;  // the mouse follows a finger
    SourceKey simulated_{};
    InputScript script_;
};

}  // namespace engine
