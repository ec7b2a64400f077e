#pragma once
// A sprite: a named picture from assets/art with a size in world units and a pivot. Sprites are
// small values (a name and a shared pointer to the library's entry); a sprite whose name the library
// does not know is drawn as a placeholder.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

/// What the sprite library knows about one SVG file.
struct SpriteAsset {
    std::string name;            ///< the file name without extension
    std::filesystem::path path;  ///< the SVG file
    std::string svg;             ///< the file's text, as read when the sprite was first asked for
    std::uint64_t contentHash = 0;
    Vec2 svgSize{100, 100};     ///< the drawing's extent in SVG units (its viewBox)
    float pixelsPerUnit = 100;  ///< SVG units per world unit
    Vec2 pivot{0.5f, 0.5f};     ///< 0..1 from the bottom-left corner

    Vec2 WorldSize() const { return svgSize / pixelsPerUnit; }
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
    static void Read(const Json& j, Sprite& v, const ReadScope& s);
};

}  // namespace engine
