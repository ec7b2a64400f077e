#include "engine/render/RenderSystem.h"

#include <SDL_image.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

void SetDrawColor(SDL_Renderer* renderer, Color color) {
    const SDL_Color c = ToSdlColor(color);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
}

// Whether every pixel of an RGBA32 surface has full alpha (a page holding one opaque picture).
bool AllOpaque(const SDL_Surface& pixels) {
    if (pixels.format->format != SDL_PIXELFORMAT_RGBA32) return false;
    for (int y = 0; y < pixels.h; ++y) {
        const auto* row =
            static_cast<const Uint8*>(pixels.pixels) + static_cast<std::ptrdiff_t>(y) * pixels.pitch;
        for (int x = 0; x < pixels.w; ++x) {
            if (row[x * 4 + 3] != 255) return false;
        }
    }
    return true;
}

// Blocks of 2 MiB and more (decoded pages, a software GL driver's texture storage) are mapped one
// by one and unmapped when freed. The allocator starts so, but after the first such block is freed
// it serves blocks up to that size from its heaps instead, where a freed page stays resident in the
// heap of the thread that read it. Set once per process, by the first system that draws or the
// first pages read ahead of it.
void MapLargeBlocksAlone() {
#ifdef __GLIBC__
    static const bool set = mallopt(M_MMAP_THRESHOLD, 2 << 20) == 1;
    (void)set;
#endif
}

// Reads a page and looks at its pixels, on the thread it runs on.
RenderSystem::PageReady ReadReady(const SpriteLibrary& library, int set, int page) {
    RenderSystem::PageReady out{library.ReadPage(set, page)};
    out.opaque = out.read.pixels && AllOpaque(*out.read.pixels);
    return out;
}

struct DrawItem {
    Drawable* drawable;
    int layer;
    int order;
    float depth;
    std::size_t sequence;  // hierarchy order breaks the remaining ties
};

}  // namespace

RenderSystem::RenderSystem(SDL_Renderer* renderer, SpriteLibrary* sprites)
    : renderer_(renderer), sprites_(sprites) {
    if (renderer_) MapLargeBlocksAlone();
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0) {
        maxTextureSize_ = std::min(info.max_texture_width, info.max_texture_height);
    }
}

RenderSystem::~RenderSystem() {
    ReleaseTextures();
    if (placeholder_) SDL_DestroyTexture(placeholder_);
}

void RenderSystem::ReadAhead(const std::set<std::string>& spriteNames, bool keep) {
    SpriteLibrary* library = Sprites();
    if (!library || !library->IsAtlas() || !renderer_) return;
    if (pagesOf_ != library) {
        ReleaseTextures();
        pagesOf_ = library;
    }
    float pixelsPerUnit = atlas::kReferencePixelsPerUnit;
    if (const Camera* camera = world_ ? Camera::Main(*world_) : nullptr) {
        const Vec2 target = TargetSize();
        pixelsPerUnit =
            Camera::LetterboxRect(target).height / (2 * std::max(camera->orthographicSize, 1e-6f));
    }
    for (const std::string& name : spriteNames) {
        if (!library->Has(name)) continue;
        const Sprite sprite = library->Get(name);
        if (!sprite.Asset()) continue;
        const int set = SpriteLibrary::SetFor(*sprite.Asset(), pixelsPerUnit);
        const int page = sprite.Asset()->rects[static_cast<std::size_t>(set)].page;
        const std::pair key{set, page};
        if (keep) kept_.insert(key);
        if (pages_.contains(key) || reading_.contains(key)) continue;
        reading_.emplace(key, std::async(kBackgroundLaunch,
                                         [library, set, page] { return ReadReady(*library, set, page); }));
    }
}

RenderSystem::PageReads RenderSystem::ReadPagesAhead(const SpriteLibrary& library,
                                                     const std::vector<PageKey>& pages) {
    MapLargeBlocksAlone();  // these reads may come before any system that draws
    PageReads reads;
    if (!library.IsAtlas()) return reads;
    for (const PageKey& key : pages) {
        if (reads.contains(key) || library.PageFile(key.first, key.second).empty()) continue;
        const int set = key.first, page = key.second;  // clang before 16 captures no structured binding
        reads.emplace(key, std::async(kBackgroundLaunch,
                                      [&library, set, page] { return ReadReady(library, set, page); }));
    }
    return reads;
}

std::vector<RenderSystem::PageKey> RenderSystem::PagesOf(SpriteLibrary& library,
                                                         const std::set<std::string>& spriteNames) {
    std::set<PageKey> pages;
    if (!library.IsAtlas()) return {};
    for (const std::string& name : spriteNames) {
        if (!library.Has(name)) continue;
        const Sprite sprite = library.Get(name);
        if (!sprite.Asset()) continue;
        for (int set = 0; set < static_cast<int>(sprite.Asset()->rects.size()); ++set) {
            const int page = sprite.Asset()->rects[static_cast<std::size_t>(set)].page;
            if (page >= 0) pages.emplace(set, page);
        }
    }
    return {pages.begin(), pages.end()};
}

void RenderSystem::AdoptPageReads(const SpriteLibrary& library, PageReads reads, bool onlyIfDrawn) {
    if (reads.empty()) return;
    if (Sprites() != &library || !library.IsAtlas() || !renderer_) return;  // the reads end unused
    if (pagesOf_ != &library) {
        ReleaseTextures();
        pagesOf_ = &library;
    }
    for (auto& [key, read] : reads) {
        if (pages_.contains(key) || reading_.contains(key)) continue;
        reading_.emplace(key, std::move(read));
        if (onlyIfDrawn) guessed_.insert(key);
    }
}

std::vector<RenderSystem::PageKey> RenderSystem::PagesInUse() const {
    std::vector<PageKey> keys;
    for (const auto& [key, entry] : pages_) {
        if (entry.texture) keys.push_back(key);
    }
    return keys;
}

void RenderSystem::EndFrame(World& world) {
    // One page read ahead becomes a texture, if one is in: uploads spread over the frames.
    if (SpriteLibrary* library = Sprites(); library && pagesOf_ == library) {
        for (auto& [key, read] : reading_) {
            if (guessed_.contains(key) || read.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                continue;
            const auto [set, page] = key;
            PageTexture(*library, set, page);
            break;
        }
    }
    askingForPages_ = true;
    Render(world);
    askingForPages_ = false;
    // The pages asked for are read by now or soon; this pass waits for them and draws the frame
    // as it should be (the first pass drew placeholders in their place).
    if (!reading_.empty()) Render(world);
    if (++frame_ % 60 == 0) {
        // Pages read on a guess that no frame has drawn from by now are not wanted.
        for (const PageKey& key : guessed_) reading_.erase(key);
        if (!guessed_.empty()) freedPages_ = true;  // their decoded pixels
        guessed_.clear();
        ReleaseIdlePages();
        ReturnFreedMemory();
    }
}

void RenderSystem::ReturnFreedMemory() {
    // A decoded page is freed once it is a texture (and a texture's pixels, on a software GL
    // driver, when it is let go), but the allocator keeps such large blocks for later use in the
    // heap of the thread that asked for them, so a run holds the largest set of pages it ever read
    // at once. Once no page is being read, the free memory goes back to the system.
    if (!freedPages_ || !reading_.empty()) return;
    freedPages_ = false;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void RenderSystem::ReleaseTextures() {
    reading_.clear();  // waits for the reads under way
    guessed_.clear();
    kept_.clear();
    for (auto& [key, entry] : pages_) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    }
    pages_.clear();
    for (auto& [key, entry] : rasters_) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    }
    rasters_.clear();
    pagesOf_ = nullptr;
}

void RenderSystem::Add(Drawable& drawable) {
    if (std::find(extra_.begin(), extra_.end(), &drawable) == extra_.end()) extra_.push_back(&drawable);
}

void RenderSystem::Remove(Drawable& drawable) {
    extra_.erase(std::remove(extra_.begin(), extra_.end(), &drawable), extra_.end());
}

Vec2 RenderSystem::TargetSize() const {
    int w = 0, h = 0;
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer_)) {
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    } else {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

void RenderSystem::Render(World& world) {
    lastFrame_ = {};
    if (!renderer_) return;
    const Vec2 target = TargetSize();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SetDrawColor(renderer_, kLetterboxInk);
    SDL_RenderClear(renderer_);

    const Camera* camera = Camera::Main(world);
    if (!camera) {
        // A frame or two without a camera is normal between an unload and the next load; a stretch
        // of them means a scene without a camera.
        if (++framesWithoutCamera_ == kFramesBeforeNoCameraWarning)
            Log::Warning("no active camera tagged \"MainCamera\": the world is not drawn");
        return;
    }
    framesWithoutCamera_ = 0;

    // The viewport in target pixels (y down).
    const ScreenRect view = Camera::LetterboxRect(target);
    const SDL_FRect viewport{view.x, target.y - view.y - view.height, view.width, view.height};

    std::vector<DrawItem> items;
    const auto collect = [&](Drawable& d) {
        items.push_back({&d, d.SortingLayer(), d.SortingOrder(), d.SortingDepth(), items.size()});
    };
    world.ForEachActive([&](Object& object) {
        for (const auto& component : object.Components()) {
            if (!component->IsActiveAndEnabled()) continue;
            if (auto* drawable = dynamic_cast<Drawable*>(component.get())) collect(*drawable);
        }
    });
    for (Drawable* d : extra_) collect(*d);
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;  // farther first
        return a.sequence < b.sequence;
    });

    {
        GeometryBatch batch(renderer_);
        // The camera's background under everything, left out when the first thing drawn (a
        // stage's backdrop) hides the whole viewport anyway.
        batch.SetUnderlay(viewport, [&] {
            SetDrawColor(renderer_, camera->backgroundColor);
            SDL_RenderFillRectF(renderer_, &viewport);
        });
        if (measureOverdraw_) batch.MeasureCoverage(viewport);
        DrawContext context(*this, batch, *camera, target);
        for (const DrawItem& item : items) item.drawable->Draw(context);
        batch.Flush();
        lastFrame_ = {static_cast<int>(items.size()),
                      batch.DrawCalls(),
                      batch.Vertices(),
                      batch.CoveredPixels(),
                      static_cast<double>(viewport.w) * viewport.h,
                      !batch.UnderlayHidden()};
        if (measureOverdraw_ && lastFrame_.backgroundFilled)
            lastFrame_.coveredPixels += lastFrame_.viewportPixels;
    }

    // Bars last, so that nothing drawn past the viewport's edges shows in them.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SetDrawColor(renderer_, kLetterboxInk);
    std::vector<SDL_FRect> bars;
    if (viewport.x > 0) {
        bars.push_back({0, 0, viewport.x, target.y});
        bars.push_back({viewport.x + viewport.w, 0, target.x - viewport.x - viewport.w, target.y});
    }
    if (viewport.y > 0) {
        bars.push_back({0, 0, target.x, viewport.y});
        bars.push_back({0, viewport.y + viewport.h, target.x, target.y - viewport.y - viewport.h});
    }
    if (!bars.empty()) SDL_RenderFillRectsF(renderer_, bars.data(), static_cast<int>(bars.size()));
}

SDL_Texture* RenderSystem::PlaceholderTexture() {
    if (placeholder_) return placeholder_;
    constexpr int kCells = 4;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, kCells, kCells, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return nullptr;
    const SDL_Color magenta{255, 0, 255, 255};
    const SDL_Color ink = ToSdlColor(kLetterboxInk);
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    for (int y = 0; y < kCells; ++y) {
        for (int x = 0; x < kCells; ++x) {
            const SDL_Color c = (x + y) % 2 == 0 ? magenta : ink;
            Uint8* p = pixels + y * surface->pitch + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    placeholder_ = SDL_CreateTextureFromSurface(renderer_, surface.get());
    if (placeholder_) SDL_SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
    return placeholder_;
}

SDL_Texture* RenderSystem::MakeTexture(SDL_Surface* pixels, const std::string& what) {
    if (!pixels) return nullptr;
    if (std::max(pixels->w, pixels->h) > maxTextureSize_) {
        Log::Error("{}: {}x{} pixels is more than this screen's largest texture ({})", what, pixels->w,
                   pixels->h, maxTextureSize_);
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, pixels);
    if (!texture) {
        Log::Error("{}: cannot make a texture of {}x{} pixels: {}", what, pixels->w, pixels->h,
                   SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

TextureRegion RenderSystem::SpriteTexture(Sprite& sprite, float pixelsPerUnit) {
    SpriteLibrary* library = Sprites();
    if (!sprite.Asset() && sprite.IsSet()) {
        if (library) {
            Sprite resolved = library->Get(sprite.Name());  // logs an unknown name once
            if (resolved.Asset()) sprite = std::move(resolved);
        } else if (unresolvedReported_.emplace(sprite.Name()).second) {
            Log::Error("sprite \"{}\": no sprite library to draw it from; drawing a placeholder",
                       sprite.Name());
        }
    }
    const auto& asset = sprite.Asset();
    if (!asset || !library) return {PlaceholderTexture()};
    const int set = SpriteLibrary::SetFor(*asset, pixelsPerUnit);

    if (library->IsAtlas()) {
        // Pages are per library: a texture made from another library's page is not reused.
        if (pagesOf_ != library) {
            ReleaseTextures();
            pagesOf_ = library;
        }
        const AtlasRect& rect = asset->rects[static_cast<std::size_t>(set)];
        const std::pair key{set, rect.page};
        if (askingForPages_ && !pages_.contains(key)) {
            if (!reading_.contains(key)) {
                reading_.emplace(key, std::async(kBackgroundLaunch, [library, set, page = rect.page] {
                                     return ReadReady(*library, set, page);
                                 }));
            }
            return {PlaceholderTexture()};
        }
        const Texture& page = PageTexture(*library, set, rect.page);
        if (!page.texture) return {PlaceholderTexture()};
        const float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
        return {page.texture,
                {static_cast<float>(rect.x) / w, static_cast<float>(rect.y) / h},
                {static_cast<float>(rect.x + rect.width) / w, static_cast<float>(rect.y + rect.height) / h},
                page.opaque};
    }

#if YAMAKAZE_SVG_AT_RUNTIME
    // Run-time SVG: one raster per sprite and set, at the size its atlas rect would have.
    const std::pair key{asset.get(), set};
    if (auto it = rasters_.find(key); it != rasters_.end()) {
        return {it->second.texture ? it->second.texture : PlaceholderTexture()};
    }
    const SDL_Point size = SpriteLibrary::PixelSize(*asset, set);
    Texture entry{asset, nullptr, size.x, size.y};
    if (SurfacePtr pixels = library->Pixels(*asset, size.x, size.y)) {
        entry.texture = MakeTexture(pixels.get(), asset->path.string());
    }
    SDL_Texture* texture = rasters_.emplace(key, std::move(entry)).first->second.texture;
    return {texture ? texture : PlaceholderTexture()};
#else
    return {PlaceholderTexture()};
#endif
}

const RenderSystem::Texture& RenderSystem::PageTexture(SpriteLibrary& library, int set, int page) {
    const std::pair key{set, page};
    if (auto it = pages_.find(key); it != pages_.end()) {
        it->second.lastUsed = frame_;
        return it->second;
    }
    PageReady ready;
    if (auto asked = reading_.find(key); asked != reading_.end()) {
        ready = asked->second.get();
        reading_.erase(asked);
        guessed_.erase(key);
    } else {
        ready = ReadReady(library, set, page);
    }
    const SpriteLibrary::PageRead& read = ready.read;
    // A failure is remembered too: it is reported once, not every frame.
    if (!read.error.empty()) Log::Error("{}", read.error);
    Texture entry;
    if (read.pixels) {
        entry.width = read.pixels->w;
        entry.height = read.pixels->h;
        entry.opaque = ready.opaque;
        entry.texture = MakeTexture(read.pixels.get(), library.PageFile(set, page).string());
        freedPages_ = true;  // the decoded pixels, as this returns
    }
    entry.lastUsed = frame_;
    return pages_.emplace(key, std::move(entry)).first->second;
}

void RenderSystem::ReleaseIdlePages() {
    // Five seconds at 60 frames a second: longer than any scene change's cover, so the pages read
    // ahead for the coming scene are drawn from before they count as idle.
    constexpr std::uint64_t kIdleFrames = 300;
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (it->second.texture && frame_ - it->second.lastUsed > kIdleFrames && !kept_.contains(it->first)) {
            SDL_DestroyTexture(it->second.texture);
            freedPages_ = true;
            it = pages_.erase(it);
        } else {
            ++it;
        }
    }
}

SurfacePtr RenderSystem::ReadPixels() const {
    const Vec2 size = TargetSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        Log::Error("cannot read the frame back: {}", SDL_GetError());
        return nullptr;
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) !=
        0) {
        Log::Error("cannot read the frame back: {}", SDL_GetError());
        return nullptr;
    }
    return surface;
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& path) const {
    SurfacePtr pixels = ReadPixels();
    if (!pixels) return false;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        Log::Error("{}: cannot save the screenshot: {}", path.string(), ec.message());
        return false;
    }
    if (IMG_SavePNG(pixels.get(), path.string().c_str()) != 0) {
        Log::Error("{}: cannot save the screenshot: {}", path.string(), IMG_GetError());
        return false;
    }
    return true;
}

void RegisterRenderTypes() {
    RegisterRenderCameraTypes();
    TypeRegistry::Instance().Register<SpriteRenderer>("SpriteRenderer");
    RegisterSpriteMaskTypes();
}

}  // namespace engine
