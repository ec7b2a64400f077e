/*
 * Stores a material's named four-component values, turns one of them into a clip rectangle, and
 * keeps a table of shared materials filled on demand or from JSON. The definitions loader and the
 * scene-field reader both go through MaterialLibrary::Get, so a definition and a scene field using
 * the same name reach the same object, whichever comes first. The clip numbers are interpreted
 * only when asked for, so layout and vector may be set in either order.
 */
#include "engine/render/Material.h"

#include <array>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"

namespace engine {

std::optional<Vec4> Material::GetVector(std::string_view name) const {
    auto it = vectors_.find(name);
    if (it == vectors_.end()) return std::nullopt;
    return it->second;
}

void Material::SetVector(std::string_view name, Vec4 value) {
    // The map compares string_view keys directly, so a std::string is built only when a new name
    // is inserted.
    auto it = vectors_.find(name);
    if (it == vectors_.end())
        vectors_.emplace(std::string(name), value);
    else
        it->second = value;
}

void Material::ClearVector(std::string_view name) {
    if (auto it = vectors_.find(name); it != vectors_.end()) vectors_.erase(it);
}

std::optional<ClipRect> Material::WorldClipRect() const {
    const auto v = GetVector(kClipRect);
    if (!v) return std::nullopt;
    // With (2, 1, -3, 4) the corners are (2, 1) and (-1, 5); read as Corners, the same numbers
    // would give (2, 1) and (-3, 4).
    if (clipLayout_ == ClipLayout::CornerAndSize) {
        // A negative size (a mirrored mask) spans the same rectangle from the other side.
        return ClipRect::FromCorners({v->x, v->y}, {v->x + v->z, v->y + v->w});
    }
    // A turned mask may hand over its corners in any order; they still span one rectangle.
    return ClipRect::FromCorners({v->x, v->y}, {v->z, v->w});
}

std::shared_ptr<Material> MaterialLibrary::Get(std::string_view name) {
    if (auto it = materials_.find(name); it != materials_.end()) return it->second;
    auto material = std::make_shared<Material>(std::string(name));
    // The table keeps its own reference, so a material outlives its last user until Clear; after
    // that the same name yields a new object.
    materials_.emplace(std::string(name), material);
    return material;
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

bool MaterialLibrary::LoadDefinitions(const std::filesystem::path& path) {
    Json json;
    try {
        json = ReadJsonFile(path);
    } catch (const LoadError& e) {
        Log::Error("{}", e.what());
        return false;
    }
    if (!json.is_object()) {
        Log::Error("{}: expected an object of material names", path.string());
        return false;
    }
    for (const auto& [name, entry] : json.items()) {
        // Each entry is read whole before the material changes, so a broken one changes nothing.
        const ReadScope scope(path.string(), "/" + name, nullptr, nullptr);
        // Catching inside the loop lets the remaining entries load after a broken one.
        try {
            if (!entry.is_object()) scope.Fail("expected an object with color and clipLayout");
            // A key left out of the entry still applies its default below, so loading again can
            // reset a colour or layout.
            Color color = Color::White();
            ClipLayout layout = ClipLayout::Corners;
            std::map<std::string, std::array<float, 4>> vectors;
            for (const auto& [key, value] : entry.items()) {
                if (key == "color") {
                    FieldCodec<Color>::Read(value, color, scope.At(key));
                } else if (key == "clipLayout") {
                    FieldCodec<ClipLayout>::Read(value, layout, scope.At(key));
                } else if (key == "vectors") {
                    const ReadScope at = scope.At(key);
                    if (!value.is_object()) at.Fail("expected an object of named [x, y, z, w] values");
                    for (const auto& [vectorName, v] : value.items())
                        FieldCodec<std::array<float, 4>>::Read(v, vectors[vectorName], at.At(vectorName));
                } else {
                    scope.At(key).Fail("unknown key (expected color, clipLayout, vectors)");
                }
            }
            // Get waits until the whole entry has parsed, so a failed one does not even create the
            // material. Vectors set earlier under names not listed here stay.
            auto material = Get(name);
            material->SetColor(color);
            material->SetClipLayout(layout);
            for (const auto& [vectorName, v] : vectors)
                material->SetVector(vectorName, {v[0], v[1], v[2], v[3]});
        } catch (const LoadError& e) {
            Log::Error("{}; the material keeps its defaults", e.what());
        }
    }
    // True even if single entries were skipped.
    return true;
}

void FieldCodec<std::shared_ptr<Material>>::Read(const JsonValue& in, std::shared_ptr<Material>& v,
                                                 const ReadScope& s) {
    const Json& j = *in;
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string() || j.get<std::string>().empty()) s.Fail("expected the name of a material");
    // Without a library (a reader outside any game) the name gets a material of its own.
    MaterialLibrary* library = s.Service<MaterialLibrary>();
    // Fields sharing a name share one material only through a library.
    v = library ? library->Get(j.get<std::string>()) : std::make_shared<Material>(j.get<std::string>());
}

}  // namespace engine
