#pragma once
// The sprites of the game by name: every SVG under the art folder (assets/art/<group>/<name>.svg,
// named by file name), with sizes from an optional sidecar, and their pixels at any size.
//
//   assets/art/sprites.json   { "天狗": { "ppu": 100, "pivot": [0.5, 0.0] } }   (both optional)
//
// A sprite's world size is its viewBox divided by its ppu (SVG units per world unit, default 100);
// its pivot is 0..1 from the bottom-left corner (default the centre). Rasterising an SVG is slow,
// so each (content, pixel size) is rasterised once into the cache folder as a PNG and read from
// there afterwards, in this run and the next ones.
#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class SpriteLibrary {
public:
    static constexpr const char* kSidecarFile = "sprites.json";

    /// Indexes every .svg below `artDir` and reads its sprites.json; problems are logged, never
    /// thrown (a missing folder is an empty library). Rasters go to `cacheDir`, created on demand.
    SpriteLibrary(std::filesystem::path artDir, std::filesystem::path cacheDir);
    ~SpriteLibrary();
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    /// The raster cache's place inside a device data folder: <dataDir>/cache/sprites.
    static std::filesystem::path CacheDirIn(const std::filesystem::path& dataDir) {
        return dataDir / "cache" / "sprites";
    }

    /// The library scene files and SpriteRenderer::SetSprite resolve names through (may be null).
    static SpriteLibrary* Current();
    static void SetCurrent(SpriteLibrary* library);

    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;
    /// The sprite named `name`. An unknown name (or a file that cannot be read) logs one error line
    /// per name and gives a sprite that draws as the placeholder.
    Sprite Get(std::string_view name);

    /// The sprite's picture at `width` x `height` pixels (RGBA, straight alpha): from the cache
    /// folder when it has it, else rasterised and stored there. nullptr (logged) on failure.
    SurfacePtr Pixels(const SpriteAsset& asset, int width, int height);
    /// Where the raster of `asset` at that size is kept.
    std::filesystem::path CachePath(const SpriteAsset& asset, int width, int height) const;

    struct Stats {
        int rasterised = 0;  ///< SVG rasterisations
        int fromCache = 0;   ///< rasters read back from the cache folder
    };
    const Stats& GetStats() const { return stats_; }
    const std::filesystem::path& ArtDir() const { return artDir_; }
    const std::filesystem::path& CacheDir() const { return cacheDir_; }

private:
    struct Settings {
        float pixelsPerUnit = 100;
        Vec2 pivot{0.5f, 0.5f};
    };

    void Index();
    void ReadSidecar();
    std::shared_ptr<const SpriteAsset> Load(const std::string& name, const std::filesystem::path& path);
    SurfacePtr Rasterise(const SpriteAsset& asset, int width, int height);
    void ReportOnce(std::string_view name, const std::string& line);

    std::filesystem::path artDir_;
    std::filesystem::path cacheDir_;
    std::map<std::string, std::filesystem::path, std::less<>> files_;
    std::map<std::string, Settings, std::less<>> settings_;
    std::map<std::string, std::shared_ptr<const SpriteAsset>, std::less<>> loaded_;
    std::set<std::string, std::less<>> reported_;  // names already logged as unusable
    bool cacheWriteFailed_ = false;
    Stats stats_;
};

}  // namespace engine
