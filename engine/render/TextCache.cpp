/*
 * Keeps rendered texts in a hash map from text and style to a texture. Get answers from the map
 * or, on a miss, makes room, lays the text out, composes its lines on a surface and uploads that.
 * A frame counter, advanced by EndFrame, stamps each use and decides which pictures age out or are
 * evicted. Entries have no destructor that frees textures, so code that removes one must destroy
 * its texture first.
 */
#include "engine/render/TextCache.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Frees surfaces on every way out of Render, including its early returns.
struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using OwnedSurface = std::unique_ptr<SDL_Surface, FreeSurface>;

// A short form of a text for messages.
std::string Excerpt(std::string_view text) {
    constexpr std::size_t kMax = 40;
    if (text.size() <= kMax) return std::string(text);
    // The limit counts bytes, so the cut steps back to a character's first byte. With three-byte
    // characters, byte 40 lies inside the one starting at 39, leaving 13 whole characters.
    std::size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    return std::string(text.substr(0, cut)) + "...";
}

// Pads to four hex digits and separates with spaces, for example "U+0041 U+6F22".
std::string CodePoints(const std::u32string& chars) {
    std::string out;
    for (char32_t c : chars)
        out += fmt::format("{}U+{:04X}", out.empty() ? "" : " ", static_cast<unsigned>(c));
    return out;
}

}  // namespace

// Mixes the same fields that KeyEqual compares. A new field belongs in Key, KeyView, View and both
// functions, or texts that differ only in it would share a picture.
std::size_t TextCache::KeyHash::operator()(const KeyView& k) const {
    std::size_t h = std::hash<std::string_view>{}(k.text);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(k.language));
    mix(static_cast<std::size_t>(k.pixelSize));
    mix(static_cast<std::size_t>(k.alignment));
    mix(std::hash<float>{}(k.lineSpacing));
    mix(static_cast<std::size_t>(k.wrapWidth));
    mix(static_cast<std::size_t>(k.face));
    return h;
}

bool TextCache::KeyEqual::operator()(const KeyView& a, const KeyView& b) const {
    return a.text == b.text && a.language == b.language && a.pixelSize == b.pixelSize &&
           a.alignment == b.alignment && a.lineSpacing == b.lineSpacing && a.wrapWidth == b.wrapWidth &&
           a.face == b.face;
}

TextCache::TextCache(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}

TextCache::~TextCache() {
    Clear();
}

void TextCache::Clear() {
    for (auto& [key, entry] : entries_) {
        if (entry.image.texture) SDL_DestroyTexture(entry.image.texture);
    }
    entries_.clear();
}

TextImage TextCache::Get(std::string_view text, const TextStyle& style) {
    TextStyle s = style;
    // Clamped before the key is built, so sizes 0 and 1 share one entry.
    s.pixelSize = std::clamp(s.pixelSize, 1, FontLibrary::kMaxPixelSize);
    // The key borrows the caller's text, so a hit allocates no string. Only a miss copies the text
    // into an owning Key.
    const KeyView key{text,          s.language,  s.pixelSize, HorizontalAlignment(s.alignment),
                      s.lineSpacing, s.wrapWidth, s.face};
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsedFrame = frame_;
        return it->second.image;
    }
    MakeRoom();
    // A result without a texture is stored too, so a text that fails to draw is not retried, or
    // logged again, until its entry is removed.
    Entry entry{Render(text, s), frame_};
    entries_.emplace(Key{std::string(text), key.language, key.pixelSize, key.alignment, key.lineSpacing,
                         key.wrapWidth, key.face},
                     entry);
    return entry.image;
}

void TextCache::EndFrame() {
    std::erase_if(entries_, [this](auto& item) {
        // With keepFrames_ at 120, a picture last used in frame 10 survives frame 129 and goes at
        // the end of frame 130. keepFrames_ is at least 1, so pictures used in the current frame
        // stay.
        if (frame_ - item.second.lastUsedFrame < keepFrames_) return false;
        if (item.second.image.texture) SDL_DestroyTexture(item.second.image.texture);
        return true;
    });
    // Advanced after the sweep, so pictures used in the frame just ended still have age zero
    // during it.
    ++frame_;
}

void TextCache::MakeRoom() {
    // Loops because SetCapacity may have lowered the limit by more than one. Each eviction scans
    // all entries for the oldest stamp.
    while (entries_.size() >= capacity_) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->second.lastUsedFrame < frame_ &&
                (oldest == entries_.end() || it->second.lastUsedFrame < oldest->second.lastUsedFrame))
                oldest = it;
        }
        // Pictures asked for this frame stay valid until it is drawn, even past the capacity.
        if (oldest == entries_.end()) return;
        if (oldest->second.image.texture) SDL_DestroyTexture(oldest->second.image.texture);
        entries_.erase(oldest);
    }
}

TextImage TextCache::Render(std::string_view text, const TextStyle& style) {
    ++renders_;
    const TextLayout layout = LayoutText(fonts_, text, style);
    TextImage image{nullptr, layout.width, layout.height, layout.missingGlyphs};
    // LayoutText counts every visible character as missing when it gets no font, so the warning is
    // held back when the library has none.
    if (layout.missingGlyphs && fonts_.HasAnyFont()) {
        Log::Warning("text \"{}\" ({}): the font has no glyph for {}", Excerpt(text),
                     LanguageName(style.language), CodePoints(layout.missing));
    }
    // The measured size is still returned, so callers can lay out without a texture.
    if (!renderer_ || layout.width <= 0 || layout.height <= 0) return image;

    SDL_RendererInfo info{};
    // A maximum of zero means the renderer states no limit, and the check is skipped.
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 &&
        (layout.width > info.max_texture_width || layout.height > info.max_texture_height)) {
        Log::Error("text \"{}\": {}x{} px is larger than the renderer's largest texture ({}x{}); not drawn",
                   Excerpt(text), layout.width, layout.height, info.max_texture_width,
                   info.max_texture_height);
        return image;
    }

    OwnedSurface canvas(
        SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!canvas) {
        Log::Error("text \"{}\": cannot make a {}x{} picture ({})", Excerpt(text), layout.width,
                   layout.height, SDL_GetError());
        return image;
    }
    // Transparent white, so blending white glyphs over it keeps their colour at the edges.
    SDL_FillRect(canvas.get(), nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    // Must use the same language, size and face as LayoutText, or the line widths would not match.
    // A layout of positive width implies that a font was found there.
    TTF_Font* font = fonts_.Font(style.language, style.pixelSize, style.face);
    const TextAlignment alignment = HorizontalAlignment(style.alignment);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        // SDL_ttf treats zero-width text as an error, so blank lines are skipped; they still take
        // up height.
        if (line.width <= 0) continue;
        OwnedSurface drawn(TTF_RenderUTF8_Blended(font, line.text.c_str(), SDL_Color{255, 255, 255, 255}));
        if (!drawn) {
            Log::Error("text \"{}\": SDL_ttf cannot draw line {} ({})", Excerpt(text), i + 1, TTF_GetError());
            continue;
        }
        SDL_SetSurfaceBlendMode(drawn.get(), SDL_BLENDMODE_BLEND);
        SDL_Rect at{layout.LineX(i, alignment), layout.LineY(i), drawn->w, drawn->h};
        SDL_BlitSurface(drawn.get(), nullptr, canvas.get(), &at);
    }
    // The texture gets its own copy of the pixels, so the canvas can be freed on return.
    image.texture = SDL_CreateTextureFromSurface(renderer_, canvas.get());
    if (!image.texture) {
        Log::Error("text \"{}\": cannot make a texture ({})", Excerpt(text), SDL_GetError());
        return image;
    }
    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
    return image;
}

}  // namespace engine
