#include "engine/app/Screen.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {

namespace {
// SDL unloads the GL driver with the last GL window, and reloading it costs time (and leaves Mesa's
// start-up allocations unattributable to a leak checker). Keep it loaded for the whole run: with the
// video system itself, which would otherwise drop the loaded driver when the last screen closes.
void KeepGlLoaded() {
    static const bool loaded = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)loaded;
}
}  // namespace

Screen::Screen(const Options& options) {
    if (options.headless) {
        // Never probe a console display or a sound card in a headless run.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("cannot start the video system: ") + SDL_GetError();
        return;
    }
    video_ = true;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options.headless && !std::getenv("SDL_VIDEODRIVER") &&
        (driver == "offscreen" || driver == "dummy")) {
        error_ = "no display to open a window on";
        return;
    }
    KeepGlLoaded();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.headless) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return;
    }
    Uint32 accelerated = SDL_RENDERER_ACCELERATED;
    if (options.vsync && !options.headless) accelerated |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, accelerated);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error_ = std::string("cannot create a renderer: ") + SDL_GetError();
        return;
    }
    SDL_RendererInfo info;
    if (options.headless && SDL_GetRendererInfo(renderer_, &info) == 0 &&
        std::string_view(info.name).starts_with("opengl"))
        finishGl_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
}

Screen::~Screen() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Screen::Present() {
    if (!renderer_) return;
    SDL_RenderPresent(renderer_);
    // The offscreen driver draws into a pbuffer, whose buffer swap does nothing: without a finish
    // the driver keeps queueing every frame's commands and vertices, some 17 MB per second of play.
    // SDL's GL renderer keeps its context current on this thread after presenting.
    if (finishGl_ && SDL_GL_GetCurrentContext()) finishGl_();
}

void Screen::OutputSize(int& width, int& height, float& pixelsPerPoint) const {
    width = 1080;
    height = 1920;
    pixelsPerPoint = 1;
    if (!renderer_) return;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    int points = width;
    SDL_GetWindowSize(window_, &points, nullptr);
    pixelsPerPoint = points > 0 ? static_cast<float>(width) / static_cast<float>(points) : 1.0f;
}

void Screen::ToggleFullscreen() {
    if (!window_ || !video_) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace engine
