#pragma once
// The sprites of the game by name, from the atlas the build cooks out of assets/art (tools/atlas,
// format in engine/render/AtlasFormat.h): every picture's size, pivot and place on the PNG pages of
// a full-scale and a half-scale set. Pages are read (SDL_image, PNG only) when first drawn.
//
//   engine::SpriteLibrary sprites(YAMAKAZE_ATLAS_DIR);      // <dir>/atlas.json and its pages
//
// A sprite's world size is its SVG viewBox divided by its ppu (SVG units per world unit, default
// 100); its pivot is 0..1 from the bottom-left corner (default the centre); both come from
// assets/art/sprites.json, read by the cook.
//
// Development builds configured with YAMAKAZE_SVG_AT_RUNTIME=ON can instead read the SVG files
// themselves (SpriteLibrary(artDir, cacheDir)): each is rasterised by librsvg with the cook's own
// code and size rules (engine/render/SvgRaster.h) at the size its atlas rect would have, and kept
// as a PNG in the cache folder for the next runs.
#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/AtlasFormat.h"
#include "engine/render/Sprite.h"

namespace engine {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class SpriteLibrary {
public:
    /// Reads <atlasDir>/atlas.json. Problems are logged naming the file, never thrown: a missing or
    /// broken index gives an empty library (every sprite then draws as the placeholder).
    explicit SpriteLibrary(std::filesystem::path atlasDir);
#if YAMAKAZE_SVG_AT_RUNTIME
    /// Development: indexes every .svg below `artDir` and reads its sprites.json; rasters go to
    /// `cacheDir`, created on demand. Problems are logged, never thrown.
    SpriteLibrary(std::filesystem::path artDir, std::filesystem::path cacheDir);
#endif
    ~SpriteLibrary();
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    /// The run-time raster cache's place inside a device data folder: <dataDir>/cache/sprites.
    static std::filesystem::path CacheDirIn(const std::filesystem::path& dataDir) {
        return dataDir / "cache" / "sprites";
    }

    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;
    /// The sprite named `name`. An unknown name (or a file that cannot be read) logs one error line
    /// per name and gives a sprite that draws as the placeholder.
    Sprite Get(std::string_view name);
    /// Where the sprites come from, for messages (the index file, or the SVG folder).
    std::string Source() const;

    /// The set (atlas::kFullSet or kHalfSet) to draw `asset` from when one unit of its own size
    /// covers `pixelsPerUnit` pixels on the screen: the half set once that is at most about half
    /// the full set's resolution.
    static int SetFor(const SpriteAsset& asset, float pixelsPerUnit);
    /// The pixel size of `asset` in `set` (its atlas rect; computed the same way for run-time SVG).
    static SDL_Point PixelSize(const SpriteAsset& asset, int set);

    /// True when the pictures are on atlas pages (always, unless built for run-time SVG).
    bool IsAtlas() const {
        return !svgMode_;
    }
    /// A page of a set as RGBA pixels (straight alpha) read from its PNG; nullptr (logged, naming
    /// the file) when it cannot be read or is not the size the index says.
    SurfacePtr PagePixels(int set, int page) const;
    /// What PagePixels reads, without logging: `error` says what went wrong when `pixels` is null.
    /// Safe to call from any thread (the library's index does not change).
    struct PageRead {
        SurfacePtr pixels;
        std::string error;
    };
    PageRead ReadPage(int set, int page) const;
    /// The file of a page (empty when there is no such page).
    std::filesystem::path PageFile(int set, int page) const;

#if YAMAKAZE_SVG_AT_RUNTIME
    /// Run-time SVG: the picture at `width` x `height` pixels (RGBA, straight alpha), from the
    /// cache folder when it has it, else rasterised and stored there. nullptr (logged) on failure or
    /// for a size outside 1..svgraster::kMaxSide. A cached file is used only when its PNG header
    /// has the size asked for.
    SurfacePtr Pixels(const SpriteAsset& asset, int width, int height);
    std::filesystem::path CachePath(const SpriteAsset& asset, int width, int height) const;
    struct Stats {
        int rasterised = 0;  ///< SVG rasterisations
        int fromCache = 0;   ///< rasters read back from the cache folder
    };
    const Stats& GetStats() const {
        return stats_;
    }
#endif

private:
    struct Page {
        std::filesystem::path file;
        int width = 0, height = 0;
    };

    struct AtlasIndex;
    /// The index of the atlas in `dir`: the one read before in this process while its atlas.json
    /// is the same file (size and time written), else read now.
    static std::shared_ptr<const AtlasIndex> SharedIndex(const std::filesystem::path& dir);
    void ReportOnce(std::string_view name, const std::string& line);
#if YAMAKAZE_SVG_AT_RUNTIME
    void IndexSvgFolder();
    void ReadSidecar();
    std::shared_ptr<const SpriteAsset> LoadSvg(const std::string& name, const std::filesystem::path& path);
    /// Draws the picture; `png` (when given) receives it encoded for the cache.
    SurfacePtr Rasterise(const SpriteAsset& asset, int width, int height, std::string* png);
#endif

    std::filesystem::path dir_;  // the atlas folder, or the SVG folder
    std::filesystem::path cacheDir_;
    bool svgMode_ = false;
    std::array<std::vector<Page>, 2> pages_;
    std::map<std::string, std::shared_ptr<const SpriteAsset>, std::less<>> loaded_;
    std::map<std::string, std::filesystem::path, std::less<>> svgFiles_;
    std::map<std::string, atlas::SpriteSettings, std::less<>> svgSettings_;  // sprites.json (run-time SVG)
    std::set<std::string, std::less<>> reported_;  // names already logged as unusable
#if YAMAKAZE_SVG_AT_RUNTIME
    bool cacheWriteFailed_ = false;
    Stats stats_;
#endif
};

}  // namespace engine
