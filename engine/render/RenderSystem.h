#pragma once
// Draws the world each frame (EndFrame phase) through an SDL_Renderer the app owns: the screen in
// letterbox ink, the main camera's 9:16 viewport in its background colour, then every drawable in
// draw order, batched into one SDL_RenderGeometry call per run of the same texture. It does not
// present: the app does, after every EndFrame system (interface canvases draw after this one).
//
//   world.AddSystem<engine::RenderSystem>(renderer);      // renderer outlives the world
//   ...
//   world.GetSystem<engine::RenderSystem>()->SaveScreenshot("shot.png");
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Drawable.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {

class RenderSystem final : public WorldSystem {
public:
    /// The colour of the bars around the viewport (and of the whole screen without a camera).
    static constexpr Color kLetterboxInk{0.067f, 0.063f, 0.075f, 1};

    /// `renderer` must outlive this system. Sprites are looked up in `sprites`, or in the world's
    /// SpriteLibrary service at draw time when null.
    explicit RenderSystem(SDL_Renderer* renderer, SpriteLibrary* sprites = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void Attached(World& world) override { world_ = &world; }
    /// Draws the frame (Render). When it meets atlas pages that are not textures yet, it reads
    /// them side by side off the main thread and draws the frame again once they are in, so a
    /// frame that shows many new pages waits about as long as for the largest one.
    void EndFrame(World& world) override;

    /// Draws one frame of `world` into the renderer's current target (not presented).
    void Render(World& world);

    /// Reads back what the renderer's target holds now (the last frame drawn; on the headless
    /// offscreen driver also after it was presented) as RGBA pixels. nullptr (logged) on failure.
    SurfacePtr ReadPixels() const;
    /// Saves the last frame as a PNG, creating the folder; false (logged, naming the file) on failure.
    bool SaveScreenshot(const std::filesystem::path& path) const;

    /// Adds a drawable that is not a component (an overlay owned by some other system); it is
    /// sorted with the rest until removed. It must be removed before it dies.
    void Add(Drawable& drawable);
    void Remove(Drawable& drawable);

    SDL_Renderer* Renderer() const { return renderer_; }
    /// The sprite library drawing uses now (may be null: every sprite is then the placeholder).
    SpriteLibrary* Sprites() const {
        return sprites_ ? sprites_ : world_ ? world_->Service<SpriteLibrary>() : nullptr;
    }
    /// Where `sprite` is drawn from when one unit of its own size covers `pixelsPerUnit` screen
    /// pixels: its rect on a page of the full or (on small screens) the half atlas set, resolving
    /// its name first; the placeholder when it has none. Pages become textures when first needed.
    TextureRegion SpriteTexture(Sprite& sprite, float pixelsPerUnit);
    /// The magenta-and-ink checker drawn for missing pictures.
    SDL_Texture* PlaceholderTexture();
    /// Starts reading, on other threads, the atlas pages of the sprites named here (names that
    /// are no sprite are passed over), in the set a sprite at scale 1 of the main camera's view
    /// is drawn from. Pages already textures or on their way are skipped. A page read ahead
    /// becomes a texture when first drawn or, once read, at the start of a frame (one a frame), so
    /// that a scene coming behind a cover finds its pages in place. With `keep`, the pages stay
    /// textures while no frame draws from them (a picture shown at moments no one can foresee,
    /// whose page would otherwise be let go of and read again in the very frame that shows it).
    void ReadAhead(const std::set<std::string>& spriteNames, bool keep = false);
    /// True while pages read ahead are still being read or have not become textures yet.
    bool ReadingAhead() const { return !reading_.empty(); }

    /// An atlas page read off the main thread, with what drawing needs to know of its pixels.
    struct PageReady {
        SpriteLibrary::PageRead read;
        bool opaque = false;  ///< every pixel at full alpha
    };
    using PageKey = std::pair<int, int>;  ///< (set, page)
    using PageReads = std::map<PageKey, std::future<PageReady>>;
    /// Starts reading these pages of `library` on other threads, before any drawing system exists
    /// (the pages a program knows its first frame draws, read while its window opens). Pages the
    /// library does not have are passed over. `library` must outlive the reads.
    static PageReads ReadPagesAhead(const SpriteLibrary& library, const std::vector<PageKey>& pages);
    /// The pages of both sets that hold the sprites named here (names that are no sprite are
    /// passed over): for a read ahead before it is known which set a screen draws from.
    static std::vector<PageKey> PagesOf(SpriteLibrary& library, const std::set<std::string>& spriteNames);
    /// Takes over reads started by ReadPagesAhead for `library` (the one this system draws from):
    /// they become textures as pages read ahead do (see ReadAhead). With `onlyIfDrawn` (a guess),
    /// a page becomes a texture only when a frame draws from it, and the reads no frame wanted are
    /// let go of about a second later.
    void AdoptPageReads(const SpriteLibrary& library, PageReads reads, bool onlyIfDrawn = false);
    /// The atlas pages that are textures now, in (set, page) order.
    std::vector<PageKey> PagesInUse() const;

    /// Frees every sprite texture (they are made again from the atlas pages when next drawn).
    void ReleaseTextures();
    /// Sprite textures made so far (atlas pages, or rasters of run-time SVG).
    int TextureCount() const { return static_cast<int>(pages_.size() + rasters_.size()); }

    struct FrameStats {
        int drawables = 0;
        int drawCalls = 0;  ///< SDL_RenderGeometry calls
        int vertices = 0;
        /// With MeasureOverdraw on: the viewport's pixels that the camera's background fill, the
        /// drawables and the interface canvases drawn after them cover, summed over all of them
        /// (the clear of the whole target not counted), and the viewport's size.
        double coveredPixels = 0;
        double viewportPixels = 0;
        /// Whether the camera's background was filled: not when the first drawable hid it all.
        bool backgroundFilled = true;
    };
    const FrameStats& LastFrame() const { return lastFrame_; }
    /// Measures how many pixels each frame's drawables cover (for the overdraw figure; it costs
    /// a little per polygon, so it is off unless asked for).
    void MeasureOverdraw(bool on) { measureOverdraw_ = on; }
    bool MeasuringOverdraw() const { return measureOverdraw_; }
    /// Adds pixels covered by what is drawn after the world in the same frame (the interface).
    void AddCoveredPixels(double pixels) { lastFrame_.coveredPixels += pixels; }

private:
    struct Texture {
        std::shared_ptr<const SpriteAsset> asset;  // keeps a raster's asset alive
        SDL_Texture* texture = nullptr;            // null when the picture could not be made
        int width = 0, height = 0;
        bool opaque = false;         // every pixel at full alpha
        std::uint64_t lastUsed = 0;  // the frame that last drew from it (or made it)
    };

    Vec2 TargetSize() const;
    SDL_Texture* MakeTexture(SDL_Surface* pixels, const std::string& what);

    /// The texture of an atlas page, made from its pixels when first needed (read on another
    /// thread when the first pass of a frame asked for it); marked as used in this frame.
    const Texture& PageTexture(SpriteLibrary& library, int set, int page);
    /// Lets go of page textures no frame has drawn from for a while: pages read ahead for a scene
    /// that never showed them, and the pages of scenes that are gone. Pages that could not be read
    /// stay remembered, so that their error is said once.
    void ReleaseIdlePages();
    /// Gives the memory of pages freed since the last call back to the system (see the .cpp).
    void ReturnFreedMemory();

    SDL_Renderer* renderer_;
    SpriteLibrary* sprites_;
    std::uint64_t frame_ = 0;      // frames ended
    bool askingForPages_ = false;  // the first pass of EndFrame: missing pages are only asked for
    PageReads reading_;
    std::set<PageKey> guessed_;  // reads of reading_ that become textures only when drawn from
    std::set<PageKey> kept_;     // pages never let go of for being idle
    World* world_ = nullptr;
    const SpriteLibrary* pagesOf_ = nullptr;        // the library pages_ were made from
    std::map<std::pair<int, int>, Texture> pages_;  // (set, page)
    bool freedPages_ = false;  // decoded pages or page textures freed since ReturnFreedMemory
    std::map<std::pair<const SpriteAsset*, int>, Texture> rasters_;  // (asset, set), run-time SVG
    SDL_Texture* placeholder_ = nullptr;
    std::vector<Drawable*> extra_;
    std::set<std::string, std::less<>> unresolvedReported_;
    static constexpr int kFramesBeforeNoCameraWarning = 30;
    int framesWithoutCamera_ = 0;
    int maxTextureSize_ = 4096;
    FrameStats lastFrame_;
    bool measureOverdraw_ = false;
};

/// Registers the render module's component types (SpriteRenderer, Camera) for scene files.
void RegisterRenderTypes();

}  // namespace engine
