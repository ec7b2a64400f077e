#pragma once
// What the atlas cook (tools/atlas) writes and the sprite library reads: the constants of the
// cooked atlas and the rules of assets/art/sprites.json. Header-only (the standard library and
// nlohmann::json), so the cook and the engine read the sidecar by the same rules.
//
//   <atlas>/atlas.json    the index: sets, their pages, and every sprite's size, pivot and rects
//   <atlas>/full-0.webp   pages of the full set (96 pixels per world unit at the 1080 x 1920 reference)
//   <atlas>/half-0.webp   pages of the half set (48 pixels per world unit)
//
// Pages are WebP (SDL_image reads them). A page whose every pixel is opaque (a full-screen
// backdrop) is lossy at kOpaquePageQuality, where no difference is seen at the game's scale (its
// screens, at 540 x 960 and 1080 x 1920, come within 37 to 54 dB PSNR of those drawn from lossless
// pages; the faintest specks of paper grain soften, seen only magnified); a page with
// transparency is lossless, every pixel as rasterised, fully transparent ones black, which linear
// filtering at a picture's edge blends towards. Lossy colour over a lossless alpha plane would be
// half the size of those pages but takes a quarter longer to decode than even the PNG they were.
//
// atlas.json:
//   { "format": 1, "referencePixelsPerUnit": 96, "padding": 2,
//     "sets": [ { "name": "full", "scale": 1, "pages": [ { "file": "full-0.webp", "width": 1024,
//                 "height": 1000 } ] }, { "name": "half", "scale": 0.5, "pages": [...] } ],
//     "sprites": { "天狗": { "source": "tengu/天狗.svg", "size": [1, 1], "pivot": [0.5, 0.5],
//                            "drawScale": 1, "rects": [ [page, x, y, w, h], [page, x, y, w, h] ] } } }
//
// A sprite's rects are in pixels of its page (origin top-left), one per set in the order of
// "sets". Around every rect the page repeats the picture's edge pixels for `padding` pixels, so
// linear filtering at the rect's edge never reaches a neighbour.
#include <array>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::atlas {

inline constexpr int kFormat = 1;
inline constexpr const char* kIndexFile = "atlas.json";
inline constexpr const char* kSidecarFile = "sprites.json";
/// The pages' file extension ("full-0.webp"); the loader decodes a page by the extension its index gives.
inline constexpr const char* kPageExtension = ".webp";
/// WebP quality (0..100) of opaque pages.
inline constexpr float kOpaquePageQuality = 80;
/// Pixels per world unit of the full set: the 1080 x 1920 reference canvas shows 20 world units.
inline constexpr float kReferencePixelsPerUnit = 96;
/// The sets, in the order of their rects: full scale, then half scale.
inline constexpr std::array<float, 2> kSetScales{1.0f, 0.5f};
inline constexpr std::array<const char*, 2> kSetNames{"full", "half"};
inline constexpr int kFullSet = 0;
inline constexpr int kHalfSet = 1;
/// Edge pixels repeated around every picture on a page.
inline constexpr int kPadding = 2;
/// SVG units per world unit when sprites.json does not say.
inline constexpr float kDefaultSvgUnitsPerWorldUnit = 100;

/// One sprite's entry in sprites.json.
struct SpriteSettings {
    float ppu = kDefaultSvgUnitsPerWorldUnit;  ///< SVG units per world unit
    std::array<float, 2> pivot{0.5f, 0.5f};    ///< 0..1 from the bottom-left corner
    /// The object scale the sprite is normally shown at: the cook rasterises it at
    /// kReferencePixelsPerUnit x drawScale pixels per unit of its own size, so that a picture
    /// shown at scale 0.3 is not stored ten times larger than it appears.
    float drawScale = 1;
};

struct Sidecar {
    std::map<std::string, SpriteSettings> entries;
    std::vector<std::string> problems;  ///< "/name: what is wrong", one per rejected entry
};

/// Reads the contents of sprites.json: { "name": { "ppu": 100, "pivot": [x, y], "drawScale": 1 } },
/// every key optional. Entries with a problem are left out and described in `problems`.
inline Sidecar ParseSidecar(const nlohmann::json& json) {
    Sidecar out;
    if (!json.is_object()) {
        out.problems.push_back("expected an object of sprite names");
        return out;
    }
    for (const auto& item : json.items()) {
        // Named, not bound: lambdas of clang 14 (the fuzz build) cannot capture structured bindings.
        const std::string& name = item.key();
        const nlohmann::json& entry = item.value();
        const auto fail = [&](const std::string& what) { out.problems.push_back("/" + name + ": " + what); };
        if (!entry.is_object()) {
            fail("expected an object with ppu, pivot and drawScale");
            continue;
        }
        SpriteSettings settings;
        bool ok = true;
        const auto positive = [&](const nlohmann::json& value, const char* key, float& into) {
            if (!value.is_number() || !(value.get<float>() > 0)) {
                fail(std::string(key) + " must be a positive number");
                ok = false;
            } else {
                into = value.get<float>();
            }
        };
        for (const auto& [key, value] : entry.items()) {
            if (key == "ppu") {
                positive(value, "ppu", settings.ppu);
            } else if (key == "drawScale") {
                positive(value, "drawScale", settings.drawScale);
            } else if (key == "pivot") {
                if (!value.is_array() || value.size() != 2 || !value[0].is_number() ||
                    !value[1].is_number()) {
                    fail("pivot must be [x, y]");
                    ok = false;
                } else {
                    settings.pivot = {value[0].get<float>(), value[1].get<float>()};
                }
            } else {
                fail("unknown key \"" + key + "\" (expected ppu, pivot, drawScale)");
                ok = false;
            }
        }
        if (ok) out.entries[name] = settings;
    }
    return out;
}

}  // namespace engine::atlas
