/*
 * Queues SDL events as raw samples and turns them into touch and mouse state once per frame. Feed
 * filters and stores; BeginFrame ages last frame's state, then applies held-back samples, new
 * events and scripted samples in that order. A sample that would hide a phase goes to deferred_
 * for the next frame. touches_ and keys_ must gain and lose entries together, at the same index.
 * The real mouse and the finger that drives it share one set of button states.
 */
#include "engine/input/InputSystem.h"

#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>

#include <algorithm>

namespace engine {

namespace {

// True while the touch is still down. Ended and canceled entries stay in touches_ for the rest of
// the frame so readers can see them, and the next BeginFrame removes them.
bool Listed(TouchPhase phase) {
    return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
}

// SDL numbers buttons left 1, middle 2, right 3, x1 4, x2 5; we number them left 0, right 1, middle 2.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return kMouseLeft;
        case SDL_BUTTON_RIGHT:
            return kMouseRight;
        case SDL_BUTTON_MIDDLE:
            return kMouseMiddle;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

}  // namespace

// Runs at the frame start because it needs the world's display. Both conversions flip y: on a 1000
// by 2000 display a finger at (0.25, 0.25) becomes (250, 1500), and at 2 pixels per point a mouse
// at (100, 100) becomes (200, 1800).
Vec2 InputSystem::ToPixels(const RawEvent& e, const Display& display) {
    const auto width = static_cast<float>(display.width), height = static_cast<float>(display.height);
    switch (e.coordinates) {
        case RawEvent::Coordinates::Normalised:  // fingers: 0..1 of the screen, y down
            return {e.position.x * width, (1 - e.position.y) * height};
        case RawEvent::Coordinates::Points:  // the mouse: window points, y down
            return {e.position.x * display.pixelsPerPoint, height - e.position.y * display.pixelsPerPoint};
        case RawEvent::Coordinates::None:
            break;
    }
    return e.sample.position;
}

void InputSystem::Feed(const SDL_Event& event) {
    RawEvent raw;
    InputSample& s = raw.sample;
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse, already counted
            s.source = InputSample::Source::Touch;
            s.kind = event.type == SDL_FINGERDOWN ? InputSample::Kind::Down
                     : event.type == SDL_FINGERUP ? InputSample::Kind::Up
                                                  : InputSample::Kind::Move;
            s.device = event.tfinger.touchId;
            s.finger = event.tfinger.fingerId;
            raw.coordinates = RawEvent::Coordinates::Normalised;
            raw.position = {event.tfinger.x, event.tfinger.y};
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;  // a finger, already counted
            s.source = InputSample::Source::Mouse;
            s.kind = InputSample::Kind::Move;
            raw.coordinates = RawEvent::Coordinates::Points;
            raw.position = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            s.source = InputSample::Source::Mouse;
            s.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputSample::Kind::Down : InputSample::Kind::Up;
            s.button = ButtonIndex(event.button.button);
            // ApplyMouse uses this value as an index into buttons_, so buttons unknown to
            // ButtonIndex stop here.
            if (s.button < 0) return;
            raw.coordinates = RawEvent::Coordinates::Points;
            raw.position = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            s.kind = InputSample::Kind::CancelAll;
            break;
        default:
            return;
    }
    pending_.push_back(raw);
}

Touch InputSystem::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) return {};
    return touches_[static_cast<std::size_t>(index)];
}

bool InputSystem::GetMouseButton(int button) const {
    return button >= 0 && button < kMouseButtonCount && buttons_[button].held;
}
bool InputSystem::GetMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtonCount && buttons_[button].down;
}
bool InputSystem::GetMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtonCount && buttons_[button].up;
}

void InputSystem::BeginFrame(World& world) {
    // Last frame's lifted fingers leave the list; the rest hold still until a sample moves them.
    for (std::size_t i = touches_.size(); i-- > 0;) {
        // Walking from the back keeps the indices still to visit valid while entries are erased.
        if (!Listed(touches_[i].phase)) {
            touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
            keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    for (ButtonState& b : buttons_) b.down = b.up = false;

    // Samples held back last frame come first, then what arrived since, then the script.
    std::vector<InputSample> samples = std::move(deferred_);
    deferred_.clear();
    for (RawEvent& raw : pending_) {
        raw.sample.position = ToPixels(raw, world.display);
        samples.push_back(raw.sample);
    }
    pending_.clear();
    script_.Advance(world, samples);

    // A sample that would hide a phase (a press and its release in one frame) waits for the next
    // frame, and so does everything after it from the same source, to keep their order.
    std::vector<SourceKey> waiting;
    // If a finger sends down, up, down within one frame, the first down is applied, the up waits
    // because the touch has just begun, and the second down is held back behind it. The next frame
    // ends the touch but refuses the down while the ended entry is listed; the frame after that
    // starts a new touch.
    for (const InputSample& s : samples) {
        const SourceKey key = KeyOf(s);
        const bool blocked = s.kind != InputSample::Kind::CancelAll &&
                             std::find(waiting.begin(), waiting.end(), key) != waiting.end();
        if (blocked || !Apply(s)) {
            deferred_.push_back(s);
            if (!blocked) waiting.push_back(key);
        }
    }
}

// Mouse motion and all mouse buttons share one key, so a release that waits also holds back later
// mouse moves. The source is part of the key, which keeps a scripted finger apart from a real one
// with the same number.
InputSystem::SourceKey InputSystem::KeyOf(const InputSample& s) {
    if (s.source == InputSample::Source::Mouse) return {s.source, 0, 0};
    return {s.source, s.device, s.finger};
}

bool InputSystem::Apply(const InputSample& s) {
    if (s.kind == InputSample::Kind::CancelAll) {
        for (Touch& t : touches_) {
            if (Listed(t.phase)) t.phase = TouchPhase::Canceled;
        }
        if (simulating_ || buttons_[kMouseLeft].held) ReleaseButton(kMouseLeft);
        simulating_ = false;
        return true;
    }
    return s.source == InputSample::Source::Mouse ? ApplyMouse(s) : ApplyTouch(s);
}

bool InputSystem::ApplyTouch(const InputSample& s) {
    const SourceKey key = KeyOf(s);
    const bool primary = simulating_ && simulated_ == key && simulateMouseWithTouches;
    if (s.kind == InputSample::Kind::Down) {
        // The live check must come first, since FindListed also matches a finger that is still
        // down and would make a repeated press wait.
        if (FindLive(key) >= 0) return true;     // a repeated press of a finger already down
        if (FindListed(key) >= 0) return false;  // it ended this frame: press again next frame
        // Taken before the new touch is added, because AnyTouchDown would count it.
        const bool first = !AnyTouchDown();
        Touch t;
        t.fingerId = LowestFreeFingerId();
        t.phase = TouchPhase::Began;
        t.position = s.position;
        touches_.push_back(t);
        keys_.push_back(key);
        // Skipped while the left button is already held, so a finger does not press it a second
        // time.
        if (first && simulateMouseWithTouches && !buttons_[kMouseLeft].held) {
            simulating_ = true;
            simulated_ = key;
            mousePosition_ = s.position;
            PressButton(kMouseLeft);
        }
        return true;
    }
    const int index = FindLive(key);
    if (index < 0) return true;  // a finger we never saw go down
    Touch& t = touches_[static_cast<std::size_t>(index)];
    if (s.kind == InputSample::Kind::Move) {
        // In its first frame a touch stays Began and its position changes without a delta. In
        // later frames several moves add up: x going from 10 to 14 to 20 gives a delta of 10.
        if (t.phase != TouchPhase::Began && !(s.position == t.position)) {
            t.phase = TouchPhase::Moved;
            t.deltaPosition += s.position - t.position;
        }
        t.position = s.position;
        if (primary) mousePosition_ = s.position;
        return true;
    }
    // Up or Cancel.
    if (t.phase == TouchPhase::Began) return false;  // let the press be seen for one frame
    if (s.kind == InputSample::Kind::Up) {
        t.deltaPosition += s.position - t.position;
        t.position = s.position;
        t.phase = TouchPhase::Ended;
    } else {
        t.phase = TouchPhase::Canceled;
    }
    if (primary) {
        mousePosition_ = t.position;
        ReleaseButton(kMouseLeft);
        // Other fingers still down do not take over the mouse; that needs a new press while no
        // touch is down.
        simulating_ = false;
    }
    return true;
}

bool InputSystem::ApplyMouse(const InputSample& s) {
    const SourceKey key = KeyOf(s);
    const int finger = FindLive(key);
    if (s.kind == InputSample::Kind::Move) {
        mousePosition_ = s.position;
        if (finger >= 0) {
            Touch& t = touches_[static_cast<std::size_t>(finger)];
            if (t.phase != TouchPhase::Began && !(s.position == t.position)) {
                t.phase = TouchPhase::Moved;
                t.deltaPosition += s.position - t.position;
            }
            t.position = s.position;
        }
        return true;
    }
    ButtonState& b = buttons_[s.button];
    if (s.kind == InputSample::Kind::Down) {
        // Taking a press after a release in the same frame would leave the button both held and
        // released, so it waits.
        if (b.up || b.down) return false;  // released or pressed already this frame
        if (b.held) return true;
        mousePosition_ = s.position;
        PressButton(s.button);
        // While a finger is down, the left button changes only the button state and adds no touch,
        // so its release may find no touch to end.
        if (s.button == kMouseLeft && !AnyTouchDown() && FindListed(key) < 0) {
            Touch t;
            t.fingerId = LowestFreeFingerId();
            t.phase = TouchPhase::Began;
            t.position = s.position;
            t.fromMouse = true;
            touches_.push_back(t);
            keys_.push_back(key);
        }
        return true;
    }
    // Up.
    if (b.down) return false;  // pressed this frame: release next frame
    // A release without a held button, for example after a cancel has already let it go, is
    // dropped.
    if (!b.held) return true;
    mousePosition_ = s.position;
    ReleaseButton(s.button);
    if (s.button == kMouseLeft && finger >= 0) {
        Touch& t = touches_[static_cast<std::size_t>(finger)];
        t.deltaPosition += s.position - t.position;
        t.position = s.position;
        t.phase = TouchPhase::Ended;
    }
    return true;
}

// Finds the entry of this source that is still down, or -1. FindListed also returns one that ended
// or was canceled this frame, which is what makes a quick second press wait.
int InputSystem::FindLive(const SourceKey& key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key && Listed(touches_[i].phase)) return static_cast<int>(i);
    }
    return -1;
}

int InputSystem::FindListed(const SourceKey& key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) return static_cast<int>(i);
    }
    return -1;
}

// Entries that ended this frame still occupy their ids. With 0 and 2 in the list the result is 1,
// so an id is reused once its touch has left the list.
int InputSystem::LowestFreeFingerId() const {
    for (int id = 0;; ++id) {
        const bool used =
            std::any_of(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.fingerId == id; });
        if (!used) return id;
    }
}

bool InputSystem::AnyTouchDown() const {
    return std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return Listed(t.phase); });
}

// The down and up flags last until BeginFrame clears them, while held carries over from frame to
// frame until ReleaseButton.
void InputSystem::PressButton(int button) {
    buttons_[button].held = true;
    buttons_[button].down = true;
}

void InputSystem::ReleaseButton(int button) {
    buttons_[button].held = false;
    buttons_[button].up = true;
}

}  // namespace engine
