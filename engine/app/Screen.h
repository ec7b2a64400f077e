#pragma once
// An SDL window with its renderer: accelerated wherever there is one, software as the last resort.
// Headless screens use the offscreen video driver (EGL on Mesa) and are never shown.
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class Screen {
public:
    struct Options {
        bool headless = false;
        int width = 540;
        int height = 960;
        bool vsync = true;
        const char* title = "Yamakaze";
    };

    /// Starts SDL video and opens the window; on failure `Ok()` is false and `Error()` says why.
    explicit Screen(const Options& options);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool Ok() const { return renderer_ != nullptr; }
    const std::string& Error() const { return error_; }
    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    /// The drawable size in pixels and pixels per window point.
    void OutputSize(int& width, int& height, float& pixelsPerPoint) const;
    /// Ends the frame drawn into the renderer: shows it in a window; headless, where nothing is
    /// shown, waits until the GL driver has carried out the frame's work, so that it lets go of it
    /// as a window's buffer swap would. What was drawn can still be read back afterwards.
    void Present();
    /// Switches a window between full screen (the desktop's size, letterboxed) and its window size.
    void ToggleFullscreen();

private:
    bool video_ = false;
    void (*finishGl_)() = nullptr;  // glFinish of the renderer's GL driver (headless GL renderers)
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string error_;
};

}  // namespace engine
