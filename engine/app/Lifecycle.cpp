#include "engine/app/Lifecycle.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Platform.h"
#include "engine/core/World.h"
#include "engine/prefs/SaveStore.h"
#ifdef YAMAKAZE_HAS_AUDIO
#include <SDL_mixer.h>
#endif

namespace engine {

PlatformEvent PlatformEventOf(const SDL_Event& event) {
    switch (event.type) {
        case SDL_APP_WILLENTERBACKGROUND:
            return PlatformEvent::Background;
        case SDL_APP_DIDENTERFOREGROUND:
            return PlatformEvent::Foreground;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
#if YAMAKAZE_WEB
                // A page is in the background when it is hidden (another tab, the phone's home
                // screen), not when something else on the screen has the keyboard.
                case SDL_WINDOWEVENT_HIDDEN:
                    return PlatformEvent::Background;
                case SDL_WINDOWEVENT_SHOWN:
                    return PlatformEvent::Foreground;
#else
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    return PlatformEvent::Background;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    return PlatformEvent::Foreground;
#endif
                default:
                    return PlatformEvent::None;
            }
        case SDL_KEYDOWN:
            if (event.key.repeat) return PlatformEvent::None;  // a held key is one press
            if (event.key.keysym.scancode == SDL_SCANCODE_AC_BACK || event.key.keysym.sym == SDLK_ESCAPE)
                return PlatformEvent::Back;
            if (event.key.keysym.sym == SDLK_F11) return PlatformEvent::ToggleFullscreen;
            return PlatformEvent::None;
        default:
            return PlatformEvent::None;
    }
}

void Lifecycle::ToBackground(World& world, float fadeSeconds) {
    FadeTo(0, fadeSeconds);
    if (background_) return;
    background_ = true;
    // The player may never come back: what was saved reaches the disk now.
    if (SaveStore* save = world.Service<SaveStore>()) save->Flush();
    if (hooks_.toBackground) hooks_.toBackground(world);
}

void Lifecycle::ToForeground(World& world, float fadeSeconds) {
    FadeTo(1, fadeSeconds);
    if (!background_) return;
    background_ = false;
    if (hooks_.toForeground) hooks_.toForeground(world);
}

BackAnswer Lifecycle::Back(World& world) {
    return hooks_.back ? hooks_.back(world) : BackAnswer::Done;
}

void Lifecycle::FadeTo(float target, float seconds) {
    target_ = target;
    if (seconds <= 0) {
        level_ = target;
        step_ = 0;
        Tick(0);
        return;
    }
    step_ = 1.0f / seconds;
}

void Lifecycle::Tick(float realSeconds) {
    if (level_ != target_) {
        const float delta = step_ * std::max(realSeconds, 0.0f);
        level_ = level_ < target_ ? std::min(target_, level_ + delta) : std::max(target_, level_ - delta);
    }
    if (level_ == applied_) return;  // nothing to tell the mixer on the frames between fades
#ifdef YAMAKAZE_HAS_AUDIO
    // Every channel, music and effects alike; the sources keep their own volumes.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels)) return;  // no device yet: try on a later frame
    Mix_MasterVolume(static_cast<int>(std::lround(level_ * MIX_MAX_VOLUME)));
#endif
    applied_ = level_;
}

}  // namespace engine
