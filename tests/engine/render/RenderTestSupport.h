#pragma once
// Helpers for the drawing tests: a small headless screen, a world with a camera, SVG art written
// into a temporary folder and cooked into an atlas there (as the build cooks assets/art), and
// pixels read back at world points.
//
// The default screen is 36 x 64 pixels (9:16) and the camera's orthographicSize is 1, so one world
// unit is 32 pixels and the view spans x in [-0.5625, 0.5625], y in [-1, 1].
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "tools/atlas/AtlasCook.h"

namespace engine::render_testing {

namespace fs = std::filesystem;

/// A hidden window on the offscreen video driver with the accelerated renderer where Mesa gives
/// one, else the software renderer.
class TestScreen {
public:
    TestScreen(int width, int height) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        KeepGlLoaded();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        video_ = true;
        window_ = SDL_CreateWindow("render test", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        if (!window_) return;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    ~TestScreen() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    TestScreen(const TestScreen&) = delete;
    TestScreen& operator=(const TestScreen&) = delete;

    SDL_Renderer* Renderer() const { return renderer_; }

private:
    // SDL unloads the GL driver with the last GL window; Mesa's allocations made while loading it
    // then look leaked from an unknown module. Loading it once for the whole test run keeps them
    // reachable (and the tests faster).
    static void KeepGlLoaded() {
        static const bool loaded = [] {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
            return SDL_GL_LoadLibrary(nullptr) == 0;
        }();
        (void)loaded;
    }

    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

/// A folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("yamakaze-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

inline void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// A square SVG of 100 x 100 units (one world unit at the default ppu) in one colour.
inline std::string SolidSvg(const std::string& fill) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
           "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"" +
           fill + "\"/></svg>";
}

/// Collects log lines while alive.
class CapturedLog {
public:
    CapturedLog() {
        Log::SetSink([this](LogLevel level, std::string_view line) {
            (level == LogLevel::Error ? errors : others).emplace_back(line);
        });
    }
    ~CapturedLog() { Log::SetSink({}); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    std::vector<std::string> errors;
    std::vector<std::string> others;
};

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline Rgba PixelAt(const SDL_Surface& surface, int x, int y) {
    const auto* p = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

/// True when every channel is within `tolerance` (GL and software pictures differ slightly).
inline bool Near(Rgba a, Rgba b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

inline std::string ToString(Rgba c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kBackground{0, 0, 0, 255};  // the camera's default background

/// The main camera of `scene`: at the origin, looking at two world units of height.
inline Camera& AddMainCamera(Scene& scene) {
    Object& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.tag = Camera::kMainCameraTag;
    cameraObject.transform.SetPosition({0, 0, -10});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = 1;
    return camera;
}

/// A world with a main camera, art in a temporary folder and a render system on a test screen.
class RenderFixture : public testing::Test {
protected:
    explicit RenderFixture(int width = 36, int height = 64) : screen_(width, height) {
        RegisterRenderTypes();
        camera = &AddMainCamera(world.CreateScene("Test"));
    }

    void SetUp() override {
        ASSERT_NE(screen_.Renderer(), nullptr) << "no headless renderer: " << SDL_GetError();
    }

    fs::path ArtDir() const { return folder_.Path() / "art"; }
    fs::path AtlasDir() const { return folder_.Path() / "atlas"; }
    fs::path CacheDir() const { return folder_.Path() / "cache"; }
    void AddArt(const std::string& name, const std::string& svg) {
        WriteFile(ArtDir() / "test" / (name + ".svg"), svg);
    }

    /// The art written so far cooked into an atlas (throws atlascook::CookError on broken art).
    void CookArt() {
        fs::create_directories(ArtDir());
        atlascook::Cook({.artDir = ArtDir(), .outDir = AtlasDir(), .jobs = 2});
    }
    /// The sprite library over the art written so far, cooked (made once, on first use).
    SpriteLibrary& Library() {
        if (!library_) {
            CookArt();
            library_ = std::make_unique<SpriteLibrary>(AtlasDir());
        }
        return *library_;
    }
    RenderSystem& System() {
        if (!system_) system_ = std::make_unique<RenderSystem>(screen_.Renderer(), &Library());
        return *system_;
    }

    SpriteRenderer& AddSprite(const std::string& name, Vec3 position = {}) {
        Object& object = world.ActiveScene()->CreateObject(name + " sprite");
        object.transform.SetPosition(position);
        auto& renderer = object.AddComponent<SpriteRenderer>();
        renderer.sprite = Library().Get(name);
        return renderer;
    }

    /// Draws one frame and reads it back.
    SurfacePtr RenderFrame() {
        System().Render(world);
        return System().ReadPixels();
    }

    /// The pixel drawn at a world point (for the default camera and a 9:16 screen).
    static Rgba PixelAtWorld(const SDL_Surface& frame, Vec2 world) {
        const float ppu = static_cast<float>(frame.h) / 2;
        const int x = static_cast<int>(std::floor(frame.w / 2.0f + world.x * ppu));
        const int y = static_cast<int>(std::floor(frame.h / 2.0f - world.y * ppu));
        return PixelAt(frame, x, y);
    }

    TempFolder folder_;
    TestScreen screen_;
    World world;
    Camera* camera = nullptr;
    std::unique_ptr<SpriteLibrary> library_;
    std::unique_ptr<RenderSystem> system_;
};

}  // namespace engine::render_testing
