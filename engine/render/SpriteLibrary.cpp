/*
 * Turns sprite names into shared entries with size, pivot and pixel placement, and supplies the
 * pixels behind them. A library works in one of two modes chosen by its constructor: a cooked
 * atlas, whose whole index is read up front and shared within the process, or, when compiled in, a
 * folder of SVG files that are parsed when first asked for and rasterised on demand. Scene loading
 * goes through the field codec to Has and Get; drawing code then picks a set by scale and takes
 * atlas pages or rasters. Bad input is logged and leads to a name-only sprite or null pixels, so a
 * placeholder is drawn instead of the program stopping.
 */
#include "engine/render/SpriteLibrary.h"

#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/render/AtlasFormat.h"
#if YAMAKAZE_SVG_AT_RUNTIME
#include "engine/render/SvgRaster.h"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

// The half set is used once the screen shows at most this share of the full set's pixels.
constexpr float kHalfSetBelow = 0.55f;

// The work sits in the initialiser of a function-local static, which the language runs once even
// when several threads arrive together, so callers may call this before every load.
void EnsureImageLoaders() {
    static const bool ready = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);
        return true;
    }();
    (void)ready;
}

// Null passes straight through, so a caller can chain a load and this conversion and test once at
// the end. The result can also be null when the conversion itself fails. After a conversion the
// source surface is released with the parameter.
SurfacePtr AsRgba(SurfacePtr surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    return SurfacePtr(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Guards the later reads of elements 0 and 1 as floats: [1, 2.5] passes, while [1], [1, "2"] and
// null do not.
bool IsPair(const Json& j) {
    return j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number();
}

}  // namespace

// A name is checked as early as possible, while the scope can still say which field is wrong,
// instead of showing up later as a placeholder on screen.
void FieldCodec<Sprite>::Read(const JsonValue& in, Sprite& v, const ReadScope& s) {
    const Json& j = *in;
    if (j.is_null()) {
        v = Sprite();
        return;
    }
    if (!j.is_string()) s.Fail("expected the name of a sprite, got " + JsonTypeName(j));
    const auto name = j.get<std::string>();
    SpriteLibrary* library = s.Service<SpriteLibrary>();
    // Without a library the name is kept unchecked and left for the renderer to resolve. An empty
    // name takes the same way and gives a sprite whose IsSet is false, which FieldPresence counts
    // as missing.
    if (!library || name.empty()) {
        v = Sprite(name);
        return;
    }
    if (!library->Has(name)) {
        s.Fail(fmt::format("unknown sprite \"{}\" (no {}.svg in {})", name, name, library->Source()));
    }
    // Has is true for every listed SVG file, even one that turns out to be unreadable or refused,
    // so in SVG mode this can still yield a sprite without an entry.
    v = library->Get(name);
}

namespace {

// A file written this close to the index's reading may be written again within the same tick of
// the file system's clock, with the same size: such an index is not reused.
constexpr auto kSettled = std::chrono::seconds(2);

}  // namespace

// The index of one atlas folder as read from its atlas.json, with what was wrong in it. Nothing in
// it changes once read, so the libraries of one folder in a process share it.
struct SpriteLibrary::AtlasIndex {
    // Indexed by set, then by the page number in AtlasRect::page, so pages must keep the order
    // they have in the file.
    std::array<std::vector<Page>, 2> pages;
    // The entries are const and held by shared pointer: copying this map into a library copies
    // names and pointers, not the assets.
    std::map<std::string, std::shared_ptr<const SpriteAsset>, std::less<>> sprites;
    std::vector<std::string> errors;  // logged by every library made from it
    // Together with the write time this is the fingerprint SharedIndex compares to decide whether
    // the file is still the one that was read.
    std::uintmax_t size = 0;
    fs::file_time_type written;
    bool settled = false;  // written long enough before it was read to be trusted unchanged

    static std::shared_ptr<const AtlasIndex> Read(const fs::path& dir);
};

// The library takes its own copies of the page list and the name map, so it does not depend on the
// shared index afterwards; the sprite entries themselves stay shared.
SpriteLibrary::SpriteLibrary(fs::path atlasDir) : dir_(std::move(atlasDir)) {
    const std::shared_ptr<const AtlasIndex> index = SharedIndex(dir_);
    for (const auto& error : index->errors) Log::Error("{}", error);
    pages_ = index->pages;
    loaded_ = index->sprites;
}

SpriteLibrary::~SpriteLibrary() = default;

// Used in messages about unknown sprites, so it names what a person would look into: the art
// folder in SVG mode, the index file otherwise.
std::string SpriteLibrary::Source() const {
    return svgMode_ ? dir_.string() : (dir_ / atlas::kIndexFile).string();
}

// Returns the index kept for this folder when size and write time still match and it was settled
// when read; otherwise reads the file again and replaces the kept one. A file that cannot be
// examined sets ec and is read anew each time, so an atlas cooked later is picked up.
std::shared_ptr<const SpriteLibrary::AtlasIndex> SpriteLibrary::SharedIndex(const fs::path& dir) {
    static std::mutex mutex;
    static std::map<fs::path, std::shared_ptr<const AtlasIndex>> read;
    const fs::path path = dir / atlas::kIndexFile;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    const auto written = fs::last_write_time(path, ec);
    {
        // The lock covers the map alone and is released before the file is read. Two threads may
        // therefore read the same folder at once; each gets a complete index and the later one
        // stays in the map.
        const std::lock_guard lock(mutex);
        if (auto it = read.find(dir); !ec && it != read.end() && it->second->settled &&
                                      it->second->size == size && it->second->written == written)
            return it->second;
    }
    std::shared_ptr<const AtlasIndex> index = AtlasIndex::Read(dir);
    const std::lock_guard lock(mutex);
    read[dir] = index;
    return index;
}

// Problems with the file as a whole end the reading early with one error; problems in a single
// sprite add an error and skip that sprite. A missing or malformed file still gives an index,
// never null.
std::shared_ptr<const SpriteLibrary::AtlasIndex> SpriteLibrary::AtlasIndex::Read(const fs::path& dir) {
    auto index = std::make_shared<AtlasIndex>();
    // These references carry the names of the library's members but refer to the index being
    // built.
    auto& pages_ = index->pages;
    auto& loaded_ = index->sprites;
    const fs::path path = dir / atlas::kIndexFile;
    // Clock, size and write time are taken before the contents. If the file is replaced in
    // between, the stored fingerprint is the older one, so the next comparison fails and the file
    // is read again.
    const auto madeAt = fs::file_time_type::clock::now();
    std::error_code ec;
    index->size = fs::file_size(path, ec);
    index->written = fs::last_write_time(path, ec);
    // With the two-second margin, a file written at 10.0 s and read at 11.5 s is not settled and
    // will be read again next time; read at 12.5 s it is settled and can be reused.
    index->settled = !ec && index->written + kSettled < madeAt;
    Json json;
    try {
        json = ReadJsonFile(path);
    } catch (const LoadError& e) {
        index->errors.push_back(fmt::format(
            "{}; every sprite draws as a placeholder (the build cooks the atlas: is it built?)", e.what()));
        return index;
    }
    // Dropping the pages matters because some may already have been added when a later check
    // fails.
    const auto broken = [&](std::string_view what) {
        index->errors.push_back(
            fmt::format("{}: {}; every sprite draws as a placeholder", path.string(), what));
        pages_ = {};
    };
    // Any value of an unexpected type that the checks below let through is still a broken index,
    // never an exception out of the start-up.
    try {
        if (!json.is_object() || !json.contains("format") || !json["format"].is_number_integer() ||
            json["format"].get<long long>() != atlas::kFormat) {
            broken(fmt::format("not an atlas index of format {} (cook it again)", atlas::kFormat));
            return index;
        }
        // On a non-const object the index operator inserts null for a missing key, so an absent
        // "sets" is caught by the array check below. The same holds for "sprites".
        const Json& sets = json["sets"];
        if (!sets.is_array() || sets.size() != atlas::kSetScales.size()) {
            broken("/sets: expected the full and the half set");
            return index;
        }
        for (std::size_t set = 0; set < sets.size(); ++set) {
            // A set that is not an object, or has no "pages", becomes null here and fails the next
            // check.
            const Json& pages = sets[set].is_object() ? sets[set].value("pages", Json()) : Json();
            if (!pages.is_array()) {
                broken(fmt::format("/sets/{}/pages: expected a list of pages", set));
                return index;
            }
            for (const Json& page : pages) {
                if (!page.is_object() || !page.value("file", Json()).is_string() ||
                    !page.value("width", Json()).is_number_integer() ||
                    !page.value("height", Json()).is_number_integer()) {
                    broken(fmt::format("/sets/{}/pages: each page needs a file, a width and a height", set));
                    return index;
                }
                // The file name is taken relative to the atlas folder. The size is kept for two
                // checks: rects against it below, and the decoded image against it in ReadPage.
                pages_[set].push_back({dir / page["file"].get<std::string>(), page["width"].get<int>(),
                                       page["height"].get<int>()});
            }
        }
        const Json& sprites = json["sprites"];
        if (!sprites.is_object()) {
            broken("/sprites: expected an object of sprite names");
            return index;
        }
        for (const auto& item : sprites.items()) {
            const std::string& name = item.key();  // not bound: clang 14 lambdas cannot capture bindings
            const Json& entry = item.value();
            const auto fail = [&](std::string_view what) {
                index->errors.push_back(fmt::format("{}: /sprites/{}: {}; the sprite draws as a placeholder",
                                                    path.string(), name, what));
            };
            // The defaults passed to value() are null, so a missing key fails the same type test
            // as a wrong one. The element reads further down rely on every test here.
            if (!entry.is_object() || !IsPair(entry.value("size", Json())) ||
                !IsPair(entry.value("pivot", Json())) || !entry.value("drawScale", Json()).is_number() ||
                !entry.value("rects", Json()).is_array() ||
                entry["rects"].size() != atlas::kSetScales.size()) {
                fail("expected size, pivot, drawScale and a rect per set");
                continue;
            }
            auto asset = std::make_shared<SpriteAsset>();
            asset->name = name;
            asset->path = entry.value("source", name + ".svg");
            asset->worldSize = {entry["size"][0].get<float>(), entry["size"][1].get<float>()};
            asset->pivot = {entry["pivot"][0].get<float>(), entry["pivot"][1].get<float>()};
            asset->drawScale = entry["drawScale"].get<float>();
            // The flag also guards the loop: a size or draw scale of zero or less skips the rects
            // and goes straight to the error.
            bool ok = asset->worldSize.x > 0 && asset->worldSize.y > 0 && asset->drawScale > 0;
            for (std::size_t set = 0; ok && set < atlas::kSetScales.size(); ++set) {
                const Json& r = entry["rects"][set];
                ok = r.is_array() && r.size() == 5 &&
                     std::all_of(r.begin(), r.end(), [](const Json& v) { return v.is_number_integer(); });
                if (!ok) break;
                AtlasRect& rect = asset->rects[set];
                // The order in the file is page, x, y, width, height.
                rect = {r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>(), r[4].get<int>()};
                const auto pageCount = static_cast<int>(pages_[set].size());
                // The page number is tested before it is used as an index into the pages, so this
                // order must stay. The far edge is exclusive: on a page 100 pixels wide, x 90 with
                // width 10 fits and x 91 does not.
                ok = rect.page >= 0 && rect.page < pageCount && rect.x >= 0 && rect.y >= 0 &&
                     rect.width > 0 && rect.height > 0 &&
                     rect.x + rect.width <= pages_[set][rect.page].width &&
                     rect.y + rect.height <= pages_[set][rect.page].height;
            }
            if (!ok) {
                fail("its size or one of its rects is outside its page");
                continue;
            }
            loaded_.emplace(name, std::move(asset));
        }
    } catch (const nlohmann::json::exception& e) {
        broken(e.what());
    }
    return index;
}

// SVG mode asks the folder listing, because loaded_ there holds just the pictures already
// requested.
bool SpriteLibrary::Has(std::string_view name) const {
    return svgMode_ ? svgFiles_.find(name) != svgFiles_.end() : loaded_.find(name) != loaded_.end();
}

std::vector<std::string> SpriteLibrary::Names() const {
    std::vector<std::string> names;
    if (svgMode_) {
        for (const auto& [name, path] : svgFiles_) names.push_back(name);
    } else {
        for (const auto& [name, asset] : loaded_) names.push_back(name);
    }
    return names;
}

// The key is the sprite's name, not the message: after one report about a sprite, a different
// problem with the same sprite is not logged through here. This keeps a lookup repeated every
// frame from flooding the log.
void SpriteLibrary::ReportOnce(std::string_view name, const std::string& line) {
    if (reported_.emplace(name).second) Log::Error("{}", line);
}

// Atlas entries are all in loaded_ from the start; SVG entries join it on their first successful
// request. An SVG that failed is not remembered, so a later call tries the file again, and
// ReportOnce keeps the log to one line.
Sprite SpriteLibrary::Get(std::string_view name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return Sprite(it->second);
#if YAMAKAZE_SVG_AT_RUNTIME
    if (auto file = svgFiles_.find(name); svgMode_ && file != svgFiles_.end()) {
        auto asset = LoadSvg(file->first, file->second);
        // LoadSvg has already reported the reason, so the "not found" message below is skipped.
        if (!asset) return Sprite(std::string(name));
        loaded_.emplace(file->first, asset);
        return Sprite(asset);
    }
#endif
    ReportOnce(name, fmt::format("sprite \"{}\" not found (no {}.svg in {}); drawing a placeholder", name,
                                 name, Source()));
    return Sprite(std::string(name));
}

// Compares the scale on screen with the scale the full set was stored for, which grows with
// drawScale. If the full set holds 100 pixels per unit, a view at 50 takes the half set and one at
// 60 the full set.
int SpriteLibrary::SetFor(const SpriteAsset& asset, float pixelsPerUnit) {
    const float full = atlas::kReferencePixelsPerUnit * asset.drawScale;
    return pixelsPerUnit <= full * kHalfSetBelow ? atlas::kHalfSet : atlas::kFullSet;
}

// An atlas sprite has its size in the rect. A run-time SVG keeps the default page of -1, and its
// size is computed instead. The set must be a valid index, as it is not checked here.
SDL_Point SpriteLibrary::PixelSize(const SpriteAsset& asset, int set) {
    const AtlasRect& rect = asset.rects[static_cast<std::size_t>(set)];
    if (rect.page >= 0) return {rect.width, rect.height};
    // As the cook sizes it.
    const float perUnit = atlas::kReferencePixelsPerUnit * asset.drawScale * atlas::kSetScales[set];
    // Rounds to the nearest pixel and never below 1, so a tiny sprite still has something to draw:
    // 0.5 units at 33 pixels per unit is 16.5 and becomes 17, while 0.1 pixels becomes 1.
    return {std::max(1, static_cast<int>(std::lround(asset.worldSize.x * perUnit))),
            std::max(1, static_cast<int>(std::lround(asset.worldSize.y * perUnit)))};
}

// Any index out of range, including the -1 of a rect without a page, gives an empty path.
std::filesystem::path SpriteLibrary::PageFile(int set, int page) const {
    if (set < 0 || set >= static_cast<int>(pages_.size()) || page < 0 ||
        page >= static_cast<int>(pages_[set].size())) {
        return {};
    }
    return pages_[set][page].file;
}

SurfacePtr SpriteLibrary::PagePixels(int set, int page) const {
    PageRead read = ReadPage(set, page);
    if (!read.error.empty()) Log::Error("{}", read.error);
    // The move is needed because a member of a local variable is not moved implicitly on return.
    return std::move(read.pixels);
}

// Leaves logging to the caller by returning the message with the result. On success the pixels are
// set and the error is empty; on failure the reverse; for a set or page that does not exist both
// are empty, so PagePixels returns null silently.
SpriteLibrary::PageRead SpriteLibrary::ReadPage(int set, int page) const {
    PageRead out;
    if (set < 0 || set >= static_cast<int>(pages_.size()) || page < 0 ||
        page >= static_cast<int>(pages_[set].size())) {
        return out;
    }
    EnsureImageLoaders();
    const Page& p = pages_[set][page];
    SDL_RWops* rw = SDL_RWFromFile(p.file.string().c_str(), "rb");
    // Cooked pages are WebP (AtlasFormat.h); an index may name PNG pages.
    const char* type = p.file.extension() == ".png" ? "PNG" : "WEBP";
    // The 1 hands the stream to SDL_image, which closes it whether or not decoding succeeds, so it
    // must not be closed here. A file that could not be opened skips the loader and ends in the
    // same error.
    SurfacePtr surface = AsRgba(SurfacePtr(rw ? IMG_LoadTyped_RW(rw, 1, type) : nullptr));
    if (!surface) {
        out.error = fmt::format("{}: cannot read the atlas page: {}; its sprites draw as placeholders",
                                p.file.string(), IMG_GetError());
        return out;
    }
    // The rects were checked against the size in the index. On a page of another size they could
    // cut out the wrong pixels or reach past the edge.
    if (surface->w != p.width || surface->h != p.height) {
        out.error = fmt::format(
            "{}: the atlas page is {}x{} pixels, its index says {}x{} (cook it again); its sprites draw as "
            "placeholders",
            p.file.string(), surface->w, surface->h, p.width, p.height);
        return out;
    }
    out.pixels = std::move(surface);
    return out;
}

#if YAMAKAZE_SVG_AT_RUNTIME

namespace {

// Bumped whenever rasters made by an older build must not be reused.
constexpr int kRasterVersion = 3;

// Hashes the SVG text for use in cache file names, so a changed picture gets a new name. Bytes are
// read as unsigned because a negative char would be sign-extended and disturb the upper bits of
// the hash.
std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace

SpriteLibrary::SpriteLibrary(fs::path artDir, fs::path cacheDir)
    : dir_(std::move(artDir)), cacheDir_(std::move(cacheDir)), svgMode_(true) {
    // The folder must be listed before the sidecar is read, since ReadSidecar looks its names up
    // in svgFiles_. No SVG is opened at this point.
    IndexSvgFolder();
    ReadSidecar();
}

void SpriteLibrary::IndexSvgFolder() {
    std::error_code ec;
    // A missing folder leaves the library empty without a message here; asking for a sprite then
    // reports it.
    if (!fs::is_directory(dir_, ec)) return;
    std::vector<fs::path> files;
    // The error-code forms keep the walk from throwing. An error ends it, and the files found so
    // far are still used.
    for (fs::recursive_directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".svg") files.push_back(it->path());
    }
    if (ec) Log::Error("{}: cannot list the art folder: {}", dir_.string(), ec.message());
    // Directory order is unspecified, so sorting decides which duplicate wins the same way on each
    // run: of a/tree.svg and b/tree.svg the first is kept and the second reported.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string name = path.stem().string();
        auto [it, added] = svgFiles_.emplace(name, path);
        if (!added) {
            Log::Error("{}: sprite \"{}\" is already {}; this file is not used", path.string(), name,
                       it->second.string());
        }
    }
}

void SpriteLibrary::ReadSidecar() {
    const fs::path path = dir_ / atlas::kSidecarFile;
    std::error_code ec;
    // The sidecar is optional; without it each sprite has the default scale and pivot.
    if (!fs::exists(path, ec)) return;
    Json json;
    try {
        json = ReadJsonFile(path);
    } catch (const LoadError& e) {
        Log::Error("{}; sprites keep their default sizes", e.what());
        return;
    }
    const atlas::Sidecar sidecar = atlas::ParseSidecar(json);
    for (const auto& problem : sidecar.problems)
        Log::Error("{}: {}; the entry is not used", path.string(), problem);
    for (const auto& [name, settings] : sidecar.entries) {
        if (!svgFiles_.contains(name)) {
            Log::Warning("{}: /{}: no sprite of that name under {}", path.string(), name, dir_.string());
        }
        // Settings for an unknown name are stored too, but LoadSvg looks them up by the names of
        // listed files, so they have no effect.
        svgSettings_[name] = settings;
    }
}

// Builds the entry without drawing anything: text, hash, settings and world size. Each failure is
// reported once under the sprite's name and returns null, which Get turns into a name-only sprite.
std::shared_ptr<const SpriteAsset> SpriteLibrary::LoadSvg(const std::string& name, const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ReportOnce(name, fmt::format("{}: cannot read the file; sprite \"{}\" draws as a placeholder",
                                     path.string(), name));
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto asset = std::make_shared<SpriteAsset>();
    asset->name = name;
    asset->path = path;
    // The text stays in the entry because Rasterise parses it again for each size that the cache
    // cannot supply.
    asset->svg = text.str();
    asset->contentHash = Fnv1a(asset->svg);
    const auto refuse = [&](const std::string& why) {
        ReportOnce(name,
                   fmt::format("{}: {}; sprite \"{}\" draws as a placeholder", path.string(), why, name));
        return nullptr;
    };
    std::string why;
    const auto svg = svgraster::Document::Read(asset->svg, path, why);
    if (!svg) return refuse(why);
    // Without a sidecar entry this default applies, along with the pivot and draw scale
    // SpriteAsset starts with.
    float ppu = atlas::kDefaultSvgUnitsPerWorldUnit;
    if (auto it = svgSettings_.find(name); it != svgSettings_.end()) {
        ppu = it->second.ppu;
        asset->pivot = {it->second.pivot[0], it->second.pivot[1]};
        asset->drawScale = it->second.drawScale;
    }
    // Sized by the cook's rules, so a picture the build would refuse is refused here too.
    for (std::size_t set = 0; set < atlas::kSetScales.size(); ++set) {
        const double perUnit =
            atlas::kReferencePixelsPerUnit * static_cast<double>(asset->drawScale) * atlas::kSetScales[set];
        // Called for its verdict and the reason in `why`; the size it works out is not kept.
        if (!svgraster::RasterSize(svg->Extent(), ppu, perUnit, why)) {
            return refuse(fmt::format("{} in the {} set", why, atlas::kSetNames[set]));
        }
    }
    // With an extent of 256 by 128 and a ppu of 128 the sprite is 2 by 1 world units.
    asset->worldSize = {static_cast<float>(svg->Extent()[0] / ppu),
                        static_cast<float>(svg->Extent()[1] / ppu)};
    return asset;
}

// Everything that should lead to a different raster is in the name: the text's hash, the pixel
// size and the raster version. Stale files are thus never matched, and sprites with identical text
// share one file.
fs::path SpriteLibrary::CachePath(const SpriteAsset& asset, int width, int height) const {
    return cacheDir_ / fmt::format("{:016x}-{}x{}-v{}.png", asset.contentHash, width, height, kRasterVersion);
}

// Tries the cache, then rasterises and stores the result. Trouble with the cache costs time but
// not the picture; null means the size was refused or the drawing failed.
SurfacePtr SpriteLibrary::Pixels(const SpriteAsset& asset, int width, int height) {
    if (width < 1 || height < 1 || width > svgraster::kMaxSide || height > svgraster::kMaxSide) {
        ReportOnce(asset.name,
                   fmt::format("{}: refused to rasterise at {}x{} pixels (1 to {} a side); sprite "
                               "\"{}\" draws as a placeholder",
                               asset.path.string(), width, height, svgraster::kMaxSide, asset.name));
        return nullptr;
    }
    EnsureImageLoaders();
    const fs::path cached = CachePath(asset, width, height);
    std::error_code ec;
    // An empty cache folder turns caching off, for reading here and for writing below.
    if (!cacheDir_.empty() && fs::exists(cached, ec)) {
        // The header's size first: a raster of another size is never decoded (a huge one would
        // take minutes and gigabytes).
        const auto header = svgraster::PngSize(cached);
        SurfacePtr surface;
        std::string problem;
        if (!header) {
            problem = "not a PNG";
        } else if (*header != svgraster::PixelSize{width, height}) {
            problem = fmt::format("{}x{} pixels, not {}x{}", header->width, header->height, width, height);
        } else {
            surface.reset(IMG_Load(cached.string().c_str()));
            if (!surface) {
                // Every way an existing cached file can be rejected sets `problem`, which the
                // warning below prints before falling through to a fresh raster that replaces the
                // file.
                problem = IMG_GetError();
            } else if (surface->w != width || surface->h != height) {
                problem = "wrong size";
                surface.reset();
            }
        }
        if (surface) {
            ++stats_.fromCache;
            return AsRgba(std::move(surface));
        }
        Log::Warning("{}: unusable cached raster ({}); rasterising {} again", cached.string(), problem,
                     asset.path.string());
    }
    std::string png;
    // The PNG bytes are asked for when there is a cache folder to put them in, which saves the
    // encoding otherwise.
    SurfacePtr surface = Rasterise(asset, width, height, cacheDir_.empty() ? nullptr : &png);
    if (!surface) return nullptr;
    // After one failed write this library stops trying, so the error is logged once instead of for
    // each sprite. Rasters already in the cache are still read.
    if (!cacheWriteFailed_ && !cacheDir_.empty()) {
        // Through a temporary of its own, renamed when complete: a crash never leaves half a PNG in
        // the cache, and games started together never write into one another's file.
        std::string problem;
        fs::create_directories(cacheDir_, ec);
        if (ec) {
            problem = ec.message();
        } else if (png.empty()) {
            problem = "cannot encode the PNG";
        } else {
            svgraster::WriteThroughTemporary(cached, png, problem);
        }
        if (!problem.empty()) {
            // Keep going without the cache: slower starts, same pictures.
            cacheWriteFailed_ = true;
            Log::Error("{}: cannot store rasters in the sprite cache ({}); sprites are rasterised every run",
                       cacheDir_.string(), problem);
        }
    }
    return surface;
}

// `why` is filled by whichever step fails, parsing or rendering, and both end in the same message.
// When `png` is given it receives the encoded picture for the cache.
SurfacePtr SpriteLibrary::Rasterise(const SpriteAsset& asset, int width, int height, std::string* png) {
    std::string why;
    const auto svg = svgraster::Document::Read(asset.svg, asset.path, why);
    const svgraster::Surface drawn = svg ? svg->Render({width, height}, why) : nullptr;
    if (!drawn) {
        Log::Error("{}: {}; sprite \"{}\" draws as a placeholder", asset.path.string(), why, asset.name);
        return nullptr;
    }
    const std::vector<std::uint8_t> rgba = svgraster::StraightRgba(drawn.get());
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        Log::Error("{}: no memory for {}x{} pixels ({}); sprite \"{}\" draws as a placeholder",
                   asset.path.string(), width, height, SDL_GetError(), asset.name);
        return nullptr;
    }
    const auto row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // The source rows are packed tightly, while SDL may pad each surface row, so the rows are
        // copied one at a time. At width 3 a row is 12 bytes: row 2 starts at byte 24 in the
        // source but at twice the pitch in the surface.
        std::memcpy(
            static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
            rgba.data() + static_cast<std::size_t>(y) * row, row);
    }
    if (png) *png = svgraster::EncodePng(drawn.get());
    // Counted after the last step that can return null, so the figure covers finished rasters.
    ++stats_.rasterised;
    return surface;
}

#endif  // YAMAKAZE_SVG_AT_RUNTIME

}  // namespace engine
