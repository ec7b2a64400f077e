/*
 * Draws the root canvases of a world into the current render target. Render finds a renderer,
 * narrows the clip to the letterboxed view, then collects each canvas's graphics into items_ and
 * lets them draw themselves through one shared CanvasPainter. The painter gets the text cache as a
 * callback, so looking it up, or making one, waits until it is asked for.
 */
#include "engine/ui/CanvasSystem.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/detail/CanvasPainter.h"

namespace engine {

CanvasSystem::CanvasSystem(SDL_Renderer* renderer, TextCache* texts)
    : renderer_(renderer), sharedTexts_(texts) {}

// Defined here, where FontLibrary and TextCache are complete types; the header only declares them,
// and the unique_ptr members need the full types to delete them.
CanvasSystem::~CanvasSystem() = default;

SDL_Renderer* CanvasSystem::RendererOf(World& world) const {
    if (renderer_) return renderer_;
    const RenderSystem* render = world.GetSystem<RenderSystem>();
    return render ? render->Renderer() : nullptr;
}

TextCache* CanvasSystem::Texts(World& world, SDL_Renderer* renderer) {
    if (sharedTexts_) return sharedTexts_;
    if (!renderer) return nullptr;
    if (TextSystem* texts = world.GetSystem<TextSystem>()) return &texts->Cache(renderer);
    // fonts_ must exist before the cache is built on it. It is also declared first in the class,
    // so it is destroyed after the cache.
    if (!ownTexts_) {
        fonts_ = std::make_unique<FontLibrary>();
        ownTexts_ = std::make_unique<TextCache>(renderer, *fonts_);
    }
    return ownTexts_.get();
}

namespace {

// Keeps the renderer's clip rectangle and draw blend mode as they were around the canvases.
class RendererState {
public:
    explicit RendererState(SDL_Renderer* renderer) : renderer_(renderer) {
        clipped_ = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
        SDL_RenderGetClipRect(renderer, &clip_);
        SDL_GetRenderDrawBlendMode(renderer, &blend_);
    }
    ~RendererState() {
        // A null rectangle switches clipping off in SDL. Passing the stored one when no clip was
        // set would leave clipping on.
        SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, blend_);
    }
    RendererState(const RendererState&) = delete;
    RendererState& operator=(const RendererState&) = delete;

private:
    SDL_Renderer* renderer_;
    SDL_Rect clip_{};
    bool clipped_ = false;
    SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
};

}  // namespace

void CanvasSystem::Render(World& world) {
    // Reset before the early returns, so a frame that draws nothing reports zeros, not the counts
    // of the frame before.
    lastFrame_ = {};
    SDL_Renderer* renderer = RendererOf(world);
    if (!renderer) {
        // A world without any drawing (logic-only runs and tests) is not an error.
        if (!noRendererReported_ && world.GetSystem<RenderSystem>() && !Canvas::InDrawOrder(world).empty()) {
            Log::Error(
                "interface canvases not drawn: no renderer (give the CanvasSystem one or add a "
                "RenderSystem)");
            // Keeps the error to one line per system, not one per frame.
            noRendererReported_ = true;
        }
        return;
    }
    const std::vector<Canvas*> canvases = Canvas::InDrawOrder(world);
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0) return;
    const Vec2 target{static_cast<float>(width), static_cast<float>(height)};

    if (!canvases.empty()) {
        RendererState keep(renderer);
        // Plain-colour quads blend by the renderer's draw mode; textured ones by their texture's.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        const ScreenRect view = Camera::LetterboxRect(target);
        // SDL measures y down from the top, the view up from the bottom. A view 1920 high at y =
        // 100 on a target 2400 high starts at 2400 - 100 - 1920 = 380.
        const SDL_Rect clip{static_cast<int>(std::lround(view.x)),
                            static_cast<int>(std::lround(target.y - view.y - view.height)),
                            static_cast<int>(std::lround(view.width)),
                            static_cast<int>(std::lround(view.height))};
        SDL_RenderSetClipRect(renderer, &clip);

        RenderSystem* render = world.GetSystem<RenderSystem>();
        CanvasPainter painter(renderer, target, Camera::Main(world), render,
                              [this, &world, renderer] { return Texts(world, renderer); });
        if (render && render->MeasuringOverdraw())
            painter.MeasureCoverage({static_cast<float>(clip.x), static_cast<float>(clip.y),
                                     static_cast<float>(clip.w), static_cast<float>(clip.h)});
        const Affine2 toScreen = Canvas::CanvasToScreen(target);
        for (Canvas* canvas : canvases) {
            items_.clear();
            canvas->CollectGraphics(toScreen, items_);
            for (const CanvasItem& item : items_) item.graphic->Draw(painter, item);
            ++lastFrame_.canvases;
            lastFrame_.graphics += static_cast<int>(items_.size());
        }
        // Must come before the counts are read and while keep is still alive, so that polygons
        // still waiting in the batch are drawn with this clip and blend mode.
        painter.Flush();
        lastFrame_.drawCalls = painter.DrawCalls();
        if (render && render->MeasuringOverdraw()) render->AddCoveredPixels(painter.CoveredPixels());
    }
    // Outside the block above, so the own cache's frame also ends when there was no canvas to
    // draw.
    if (ownTexts_) ownTexts_->EndFrame();
}

}  // namespace engine
