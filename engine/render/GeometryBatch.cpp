#include "engine/render/GeometryBatch.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

SDL_Color ToSdlColor(Color color) {
    const auto channel = [](float v) { return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255.0f)); };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

void GeometryBatch::AddPolygon(SDL_Texture* texture, std::span<const SDL_Vertex> polygon) {
    if (polygon.size() < 3) return;
    if (texture != texture_ && !pending_.empty()) Flush();
    texture_ = texture;
    const int first = static_cast<int>(pending_.size());
    pending_.insert(pending_.end(), polygon.begin(), polygon.end());
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i) {
        indices_.push_back(first);
        indices_.push_back(first + i);
        indices_.push_back(first + i + 1);
    }
}

void GeometryBatch::Flush() {
    if (pending_.empty()) return;
    if (SDL_RenderGeometry(renderer_, texture_, pending_.data(), static_cast<int>(pending_.size()),
                           indices_.data(), static_cast<int>(indices_.size())) != 0) {
        Log::Error("SDL_RenderGeometry failed: {}", SDL_GetError());
    }
    ++drawCalls_;
    vertices_ += static_cast<int>(pending_.size());
    pending_.clear();
    indices_.clear();
}

}  // namespace engine
