#pragma once
// Pictures of texts, made once and kept while they are drawn: asking again for an unchanged text
// in an unchanged style costs a lookup, not a render. Each line is drawn with SDL_ttf's blended
// render (HarfBuzz shaping) and the lines are composed into one texture.
//
// A picture is white on transparent so colour changes and fades reuse it: draw it tinted with
// the style's colour (vertex colours, or SDL_SetTextureColorMod / AlphaMod before a copy). A
// picture not asked for during `keepFrames` frames is destroyed at EndFrame; beyond `capacity`
// pictures, the least recently used ones that were not asked for this frame go first.
#include <SDL.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/FontLibrary.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextStyle.h"

namespace engine {

struct TextImage {
    /// White text on transparent, owned by the cache; valid at least until the EndFrame after the
    /// last frame it was asked for. nullptr for an empty text, without a font or renderer.
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;   ///< pixels
    bool missingGlyphs = false;  ///< some character has no glyph in the font (shows as a box)
};

class TextCache {
public:
    static constexpr int kDefaultKeepFrames = 120;
    static constexpr std::size_t kDefaultCapacity = 256;

    /// Textures are made for `renderer` (nullptr: sizes only, no textures); both must outlive
    /// the cache.
    TextCache(SDL_Renderer* renderer, FontLibrary& fonts);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The picture of `text` set in `style`, made on first use. The style's colour and the
    /// vertical part of its alignment do not change the picture.
    TextImage Get(std::string_view text, const TextStyle& style);
    /// Call once per drawn frame: destroys pictures not asked for during the last keepFrames.
    void EndFrame();
    /// Destroys every picture.
    void Clear();

    void SetKeepFrames(int frames) { keepFrames_ = frames < 1 ? 1 : frames; }
    void SetCapacity(std::size_t capacity) { capacity_ = capacity; }
    /// Pictures held now.
    std::size_t Size() const { return entries_.size(); }
    /// Pictures made since the cache was created (a lookup that hits makes none).
    std::size_t RenderCount() const { return renders_; }
    FontLibrary& Fonts() const { return fonts_; }

private:
    // The parts of a text and style that change the picture.
    struct Key {
        std::string text;
        Language language;
        int pixelSize;
        TextAlignment alignment;
        float lineSpacing;
        int wrapWidth;
        TextFace face;
    };
    struct KeyView {
        std::string_view text;
        Language language;
        int pixelSize;
        TextAlignment alignment;
        float lineSpacing;
        int wrapWidth;
        TextFace face;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const;
        std::size_t operator()(const Key& k) const { return (*this)(View(k)); }
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const KeyView& a, const KeyView& b) const;
        bool operator()(const Key& a, const Key& b) const { return (*this)(View(a), View(b)); }
        bool operator()(const Key& a, const KeyView& b) const { return (*this)(View(a), b); }
        bool operator()(const KeyView& a, const Key& b) const { return (*this)(a, View(b)); }
    };
    struct Entry {
        TextImage image;
        long long lastUsedFrame = 0;
    };
    static KeyView View(const Key& k) {
        return {k.text, k.language, k.pixelSize, k.alignment, k.lineSpacing, k.wrapWidth, k.face};
    }

    TextImage Render(std::string_view text, const TextStyle& style);
    void MakeRoom();

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> entries_;
    long long frame_ = 0;
    int keepFrames_ = kDefaultKeepFrames;
    std::size_t capacity_ = kDefaultCapacity;
    std::size_t renders_ = 0;
};

}  // namespace engine
