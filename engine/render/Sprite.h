#pragma once
// A sprite: a named picture from assets/art (cooked into the atlas) with a size in world units and
// a pivot. Sprites are small values (a name and a shared pointer to the library's entry); a sprite
// whose name the library does not know is drawn as a placeholder.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

/// Where one sprite's pixels are on a page of one atlas set, in pixels (origin top-left).
struct AtlasRect {
    int page = -1;  ///< -1: not in that set
    int x = 0, y = 0, width = 0, height = 0;
};

/// What the sprite library knows about one picture.
struct SpriteAsset {
    std::string name;            ///< the picture's file name without extension
    std::filesystem::path path;  ///< its SVG file (relative to the art folder in a cooked atlas)
    Vec2 worldSize{1, 1};        ///< SVG extent divided by its ppu
    Vec2 pivot{0.5f, 0.5f};      ///< 0..1 from the bottom-left corner
    /// The object scale it is normally shown at; its pixels are stored for that scale.
    float drawScale = 1;
    std::array<AtlasRect, 2> rects;  ///< full set, half set (cooked atlases only)
    std::string svg;                 ///< the file's text (run-time SVG only)
    std::uint64_t contentHash = 0;   ///< of `svg` (run-time SVG only)

    Vec2 WorldSize() const { return worldSize; }
};

class Sprite {
public:
    /// The size and pivot a placeholder (a sprite the library does not have) is drawn with.
    static constexpr Vec2 kPlaceholderSize{1, 1};

    Sprite() = default;
    /// A sprite known by name only; the renderer resolves it through the sprite library.
    explicit Sprite(std::string name) : name_(std::move(name)) {}
    explicit Sprite(std::shared_ptr<const SpriteAsset> asset)
        : name_(asset ? asset->name : std::string()), asset_(std::move(asset)) {}

    const std::string& Name() const { return name_; }
    /// True when a picture is asked for (the name is not empty).
    bool IsSet() const { return !name_.empty(); }
    /// The library's entry, or nullptr while unresolved or when the name is unknown.
    const std::shared_ptr<const SpriteAsset>& Asset() const { return asset_; }
    /// Size in world units (the placeholder's without an entry).
    Vec2 Size() const { return asset_ ? asset_->WorldSize() : kPlaceholderSize; }
    /// Pivot, 0..1 from the bottom-left corner.
    Vec2 Pivot() const { return asset_ ? asset_->pivot : Vec2{0.5f, 0.5f}; }

    bool operator==(const Sprite& o) const { return name_ == o.name_; }

private:
    std::string name_;
    std::shared_ptr<const SpriteAsset> asset_;
};

/// Sprites in scene files are names ("天狗"), checked against the current sprite library when there
/// is one; null leaves the sprite empty.
template <>
struct FieldCodec<Sprite> {
    static void Read(const JsonValue& j, Sprite& v, const ReadScope& s);
};

/// A required sprite field needs a name.
template <>
struct FieldPresence<Sprite> {
    static bool IsSet(const Sprite& v) { return v.IsSet(); }
};

}  // namespace engine
