#pragma once
// Materials: a colour, named four-component parameters and an optional main texture, shared by
// every renderer (and interface image) that uses them, so one change shows on all of them: a panel
// fades by tweening its material's alpha, a mask hands its rectangle to its materials.
//
// The parameter "_ClipRect" (world units) clips everything the material draws; its layout follows
// the material's ClipLayout:
//   Corners        (x1, y1, x2, y2): two opposite corners, in any order
//   CornerAndSize  (x, y, width, height): the lower-left corner and the size
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Clip.h"
#include "engine/render/Sprite.h"

namespace engine {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

enum class ClipLayout { Corners, CornerAndSize };

template <>
struct EnumNames<ClipLayout> {
    static constexpr std::pair<ClipLayout, const char*> values[] = {
        {ClipLayout::Corners, "corners"}, {ClipLayout::CornerAndSize, "cornerAndSize"}};
};

class Material {
public:
    static constexpr const char* kClipRect = "_ClipRect";

    explicit Material(std::string name = "Material") : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }

    /// Multiplies the colour of everything drawn with it (straight alpha, 0..1).
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    /// A named parameter ("_ClipRect"); nullopt when it was never set.
    std::optional<Vec4> GetVector(std::string_view name) const;
    void SetVector(std::string_view name, Vec4 value);
    bool HasVector(std::string_view name) const { return vectors_.find(name) != vectors_.end(); }
    void ClearVector(std::string_view name);

    ClipLayout GetClipLayout() const { return clipLayout_; }
    void SetClipLayout(ClipLayout layout) { clipLayout_ = layout; }
    /// The world rectangle "_ClipRect" confines drawing to, read in this material's layout; nullopt
    /// when the material does not clip.
    std::optional<ClipRect> WorldClipRect() const;

    /// A picture drawn instead of the renderer's own sprite (frame animations swap it); empty = none.
    const Sprite& GetMainTexture() const { return mainTexture_; }
    void SetMainTexture(Sprite sprite) { mainTexture_ = std::move(sprite); }

private:
    std::string name_;
    Color color_ = Color::White();
    std::map<std::string, Vec4, std::less<>> vectors_;
    ClipLayout clipLayout_ = ClipLayout::Corners;
    Sprite mainTexture_;
};

/// Materials by name, made on first use and shared from then on. Definitions (colour, clip layout,
/// named parameters) may come from a file; the app reads assets/materials.json when there is one:
///   { "StageMask": { "color": [1, 1, 1, 1], "clipLayout": "cornerAndSize" },
///     "Window":    { "vectors": { "_ClipRect": [-2, -1, 2, 1] } } }
class MaterialLibrary {
public:
    MaterialLibrary() = default;
    ~MaterialLibrary() = default;
    MaterialLibrary(const MaterialLibrary&) = delete;
    MaterialLibrary& operator=(const MaterialLibrary&) = delete;

    /// The material named `name`, made with default values the first time.
    std::shared_ptr<Material> Get(std::string_view name);
    /// The material if it exists, else nullptr.
    std::shared_ptr<Material> Find(std::string_view name) const;
    /// Reads definitions from a JSON file (comments allowed); problems are logged with the file and
    /// key and the entry is skipped. Returns false when the file could not be read at all.
    bool LoadDefinitions(const std::filesystem::path& path);
    /// Forgets every material (renderers holding one keep theirs).
    void Clear() { materials_.clear(); }

private:
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
};

/// Materials in scene files are names, looked up in the reader's MaterialLibrary service; null = none.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void Read(const JsonValue& j, std::shared_ptr<Material>& v, const ReadScope& s);
};

}  // namespace engine
