/*
 * Owns the fonts and a single cache of text pictures, which is tied to the renderer last asked for
 * and starts empty again when another one comes.
 */
#include "engine/render/TextSystem.h"

namespace engine {

TextSystem::TextSystem(FontLibrary::Options options) : fonts_(std::move(options)) {}

TextSystem::~TextSystem() = default;

void TextSystem::EndFrame(World&) {
    if (cache_) cache_->EndFrame();
}

TextCache& TextSystem::Cache(SDL_Renderer* renderer) {
    if (!cache_ || renderer != renderer_) {
        cache_.reset();  // its textures belong to the old renderer
        cache_ = std::make_unique<TextCache>(renderer, fonts_);
        renderer_ = renderer;
    }
    return *cache_;
}

}  // namespace engine
