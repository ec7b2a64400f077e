#pragma once
// The world's text service: one font library and, per renderer, one cache of text pictures,
// aged once per frame. Text meshes draw through it; interface texts can use it too:
//
//   world.AddSystem<engine::TextSystem>();   // next to the RenderSystem
//   auto* texts = world.GetSystem<engine::TextSystem>();
//   TextImage image = texts->Cache(renderer).Get("天狗", style);
#include <SDL.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextCache.h"

namespace engine {

class TextSystem final : public WorldSystem {
public:
    /// Finds the fonts at once (fontconfig), or uses the given collection.
    explicit TextSystem(FontLibrary::Options options = {});
    ~TextSystem() override;
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

    /// Ages the pictures: those not drawn for a while are destroyed.
    void EndFrame(World&) override;

    FontLibrary& Fonts() { return fonts_; }
    /// The picture cache for `renderer`, made on first use; a different renderer than the last
    /// one starts a new cache (the old pictures are destroyed). The renderer must outlive the
    /// world, or be followed by a call with the next one before it is destroyed.
    TextCache& Cache(SDL_Renderer* renderer);

private:
    FontLibrary fonts_;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextCache> cache_;
};

}  // namespace engine
