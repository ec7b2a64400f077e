#pragma once
// What the platform says about a running game besides touches: it goes to the background and
// comes back (the window loses focus or is minimised on a desktop, the app switcher or a call on a
// phone), the back key is pressed (Escape on a desktop, the system back on a phone), and the
// full-screen key (F11). The app turns SDL events into these; the game answers through hooks.
#include <functional>

union SDL_Event;

namespace engine {

class World;

enum class PlatformEvent { None, Background, Foreground, Back, ToggleFullscreen };

/// What an SDL event means for the game as a whole: None for every other event (touches, keys).
PlatformEvent PlatformEventOf(const SDL_Event& event);

/// The game's answer to the back key: done (it acted or had nothing to do), or ask the player
/// whether to quit.
enum class BackAnswer { Done, AskToQuit };

/// The game's part in the platform events; any may be left empty.
struct PlatformHooks {
    std::function<void(World&)> toBackground;  ///< after the save store has been flushed
    std::function<void(World&)> toForeground;
    std::function<BackAnswer(World&)> back;
};

/// Follows a run through the platform events: flushes the save store on the way out, fades the
/// sound out and back in on the real clock (the game's may be stopped by a pause) and calls the
/// game's hooks once per change, however many events report the same change.
class Lifecycle {
public:
    /// Seconds the sound takes to fade out or in; usually 0.3.
    static constexpr float kFadeSeconds = 0.3f;

    explicit Lifecycle(PlatformHooks hooks = {}) : hooks_(std::move(hooks)) {}

    /// Going to the background. `fadeSeconds` 0 silences at once (a phone stops the frames next).
    void ToBackground(World& world, float fadeSeconds = kFadeSeconds);
    /// Coming back: the sound fades in again.
    void ToForeground(World& world, float fadeSeconds = kFadeSeconds);
    BackAnswer Back(World& world);
    bool InBackground() const { return background_; }

    /// Advances the fade by `realSeconds`; call once a frame.
    void Tick(float realSeconds);
    /// The level the sound is played at now, 0 to 1 (also followed when no device is open).
    float SoundLevel() const { return level_; }

private:
    void FadeTo(float target, float seconds);
    PlatformHooks hooks_;
    bool background_ = false;
    float level_ = 1, target_ = 1, step_ = 0;  // step_: level per real second
    float applied_ = 1;                        // the level the mixer was last given (it starts at full)
};

}  // namespace engine
