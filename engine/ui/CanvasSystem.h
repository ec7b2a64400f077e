#pragma once
// Draws the interface canvases over the world each frame (EndFrame phase). Add it after the
// RenderSystem so it draws after the world; the app presents after every EndFrame system.
// Canvases draw in increasing sortingOrder, each tree in hierarchy order (children over parents,
// later siblings over earlier ones), confined to the letterboxed 9:16 viewport.
//
//   world.AddSystem<engine::RenderSystem>(renderer);
//   world.AddSystem<engine::CanvasSystem>();          // the RenderSystem's renderer and sprites
#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

class FontLibrary;
class TextCache;

class CanvasSystem final : public WorldSystem {
public:
    /// `renderer` null: the world's RenderSystem's, looked up when drawing. `texts` null: the
    /// world's TextSystem's cache, or without one a cache of its own, made (with its fonts) when
    /// the first text is drawn. Both must outlive it.
    explicit CanvasSystem(SDL_Renderer* renderer = nullptr, TextCache* texts = nullptr);
    ~CanvasSystem() override;
    CanvasSystem(const CanvasSystem&) = delete;
    CanvasSystem& operator=(const CanvasSystem&) = delete;

    void EndFrame(World& world) override { Render(world); }
    /// Draws every canvas of `world` into the renderer's current target (not presented).
    void Render(World& world);

    /// The text cache texts of `world` are drawn from; nullptr without a renderer.
    TextCache* Texts(World& world, SDL_Renderer* renderer);

    struct FrameStats {
        int canvases = 0;
        int graphics = 0;
        int drawCalls = 0;  ///< SDL_RenderGeometry calls
    };
    const FrameStats& LastFrame() const { return lastFrame_; }

private:
    SDL_Renderer* RendererOf(World& world) const;

    SDL_Renderer* renderer_;
    TextCache* sharedTexts_;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<TextCache> ownTexts_;
    std::vector<CanvasItem> items_;
    FrameStats lastFrame_;
    bool noRendererReported_ = false;
};

}  // namespace engine
