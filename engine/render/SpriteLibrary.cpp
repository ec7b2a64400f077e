#include "engine/render/SpriteLibrary.h"

#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/render/Svg.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

SpriteLibrary*& CurrentLibrary() {
    static SpriteLibrary* library = nullptr;
    return library;
}

// Bumped whenever rasters made by an older build must not be reused.
constexpr int kRasterVersion = 1;

std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

void EnsureImageLoaders() {
    static const bool ready = [] {
        IMG_Init(IMG_INIT_PNG);
        return true;
    }();
    (void)ready;
}

}  // namespace

void FieldCodec<Sprite>::Read(const Json& j, Sprite& v, const ReadScope& s) {
    if (j.is_null()) {
        v = Sprite();
        return;
    }
    if (!j.is_string()) s.Fail("expected the name of a sprite, got " + JsonTypeName(j));
    const auto name = j.get<std::string>();
    SpriteLibrary* library = SpriteLibrary::Current();
    if (!library || name.empty()) {
        v = Sprite(name);
        return;
    }
    if (!library->Has(name)) {
        s.Fail(fmt::format("unknown sprite \"{}\" (no {}.svg under {})", name, name,
                           library->ArtDir().string()));
    }
    v = library->Get(name);
}

SpriteLibrary::SpriteLibrary(fs::path artDir, fs::path cacheDir)
    : artDir_(std::move(artDir)), cacheDir_(std::move(cacheDir)) {
    Index();
    ReadSidecar();
}

SpriteLibrary::~SpriteLibrary() {
    if (CurrentLibrary() == this) CurrentLibrary() = nullptr;
}

SpriteLibrary* SpriteLibrary::Current() {
    return CurrentLibrary();
}

void SpriteLibrary::SetCurrent(SpriteLibrary* library) {
    CurrentLibrary() = library;
}

void SpriteLibrary::Index() {
    std::error_code ec;
    if (!fs::is_directory(artDir_, ec)) return;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(artDir_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".svg") files.push_back(it->path());
    }
    if (ec) Log::Error("{}: cannot list the art folder: {}", artDir_.string(), ec.message());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string name = path.stem().string();
        auto [it, added] = files_.emplace(name, path);
        if (!added) {
            Log::Error("{}: sprite \"{}\" is already {}; this file is not used", path.string(), name,
                       it->second.string());
        }
    }
}

void SpriteLibrary::ReadSidecar() {
    const fs::path path = artDir_ / kSidecarFile;
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    Json json;
    try {
        json = ReadJsonFile(path);
    } catch (const LoadError& e) {
        Log::Error("{}; sprites keep their default sizes", e.what());
        return;
    }
    if (!json.is_object()) {
        Log::Error("{}: expected an object of sprite names; sprites keep their default sizes", path.string());
        return;
    }
    for (const auto& [name, entry] : json.items()) {
        Settings settings;
        const auto fail = [&](std::string_view what) {
            Log::Error("{}: /{}: {}; the entry is not used", path.string(), name, what);
        };
        if (!entry.is_object()) {
            fail("expected an object with ppu and pivot");
            continue;
        }
        bool ok = true;
        for (const auto& [key, value] : entry.items()) {
            if (key == "ppu") {
                if (!value.is_number() || value.get<float>() <= 0) {
                    fail("ppu must be a positive number");
                    ok = false;
                } else {
                    settings.pixelsPerUnit = value.get<float>();
                }
            } else if (key == "pivot") {
                if (!value.is_array() || value.size() != 2 || !value[0].is_number() ||
                    !value[1].is_number()) {
                    fail("pivot must be [x, y]");
                    ok = false;
                } else {
                    settings.pivot = {value[0].get<float>(), value[1].get<float>()};
                }
            } else {
                fail(fmt::format("unknown key \"{}\" (expected ppu, pivot)", key));
                ok = false;
            }
        }
        if (!ok) continue;
        if (!files_.contains(name)) {
            Log::Warning("{}: /{}: no sprite of that name under {}", path.string(), name, artDir_.string());
        }
        settings_[name] = settings;
    }
}

bool SpriteLibrary::Has(std::string_view name) const {
    return files_.find(name) != files_.end();
}

std::vector<std::string> SpriteLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(files_.size());
    for (const auto& [name, path] : files_) names.push_back(name);
    return names;
}

void SpriteLibrary::ReportOnce(std::string_view name, const std::string& line) {
    if (reported_.emplace(name).second) Log::Error("{}", line);
}

Sprite SpriteLibrary::Get(std::string_view name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return Sprite(it->second);
    auto file = files_.find(name);
    if (file == files_.end()) {
        ReportOnce(name, fmt::format("sprite \"{}\" not found (no {}.svg under {}); drawing a placeholder",
                                     name, name, artDir_.string()));
        return Sprite(std::string(name));
    }
    auto asset = Load(file->first, file->second);
    if (!asset) return Sprite(std::string(name));
    loaded_.emplace(file->first, asset);
    return Sprite(asset);
}

std::shared_ptr<const SpriteAsset> SpriteLibrary::Load(const std::string& name, const fs::path& path) {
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
    asset->svg = text.str();
    asset->contentHash = Fnv1a(asset->svg);
    const svg::Document doc = svg::Scan(asset->svg);
    const auto size = doc.error.empty() ? svg::ReadRootSize(doc) : std::nullopt;
    if (!size) {
        const std::string why = !doc.error.empty() ? fmt::format("line {}: {}", doc.errorLine, doc.error)
                                                   : "no <svg> root with a viewBox or a size in pixels";
        ReportOnce(name,
                   fmt::format("{}: {}; sprite \"{}\" draws as a placeholder", path.string(), why, name));
        return nullptr;
    }
    asset->svgSize = size->size;
    if (auto it = settings_.find(name); it != settings_.end()) {
        asset->pixelsPerUnit = it->second.pixelsPerUnit;
        asset->pivot = it->second.pivot;
    }
    return asset;
}

fs::path SpriteLibrary::CachePath(const SpriteAsset& asset, int width, int height) const {
    return cacheDir_ / fmt::format("{:016x}-{}x{}-v{}.png", asset.contentHash, width, height, kRasterVersion);
}

SurfacePtr SpriteLibrary::Pixels(const SpriteAsset& asset, int width, int height) {
    EnsureImageLoaders();
    const fs::path cached = CachePath(asset, width, height);
    std::error_code ec;
    if (fs::exists(cached, ec)) {
        SurfacePtr surface(IMG_Load(cached.string().c_str()));
        if (surface && surface->w == width && surface->h == height) {
            ++stats_.fromCache;
            return surface;
        }
        Log::Warning("{}: unreadable cached raster ({}); rasterising {} again", cached.string(),
                     surface ? "wrong size" : IMG_GetError(), asset.path.string());
    }
    SurfacePtr surface = Rasterise(asset, width, height);
    if (!surface) return nullptr;
    if (!cacheWriteFailed_) {
        // Written next to its final name and renamed, so a crash never leaves half a PNG in the cache.
        const fs::path temporary = cached.string() + ".tmp";
        std::string problem;
        fs::create_directories(cacheDir_, ec);
        if (ec) {
            problem = ec.message();
        } else if (IMG_SavePNG(surface.get(), temporary.string().c_str()) != 0) {
            problem = IMG_GetError();
        } else if (fs::rename(temporary, cached, ec); ec) {
            problem = ec.message();
        }
        if (!problem.empty()) {
            // Keep going without the cache: slower starts, same pictures.
            cacheWriteFailed_ = true;
            Log::Error("{}: cannot store rasters in the sprite cache ({}); sprites are rasterised every run",
                       cacheDir_.string(), problem);
            fs::remove(temporary, ec);
        }
    }
    return surface;
}

SurfacePtr SpriteLibrary::Rasterise(const SpriteAsset& asset, int width, int height) {
    const auto text = svg::Resized(asset.svg, width, height);
    if (!text) {
        Log::Error("{}: no <svg> root to size; sprite \"{}\" draws as a placeholder", asset.path.string(),
                   asset.name);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(text->data(), static_cast<int>(text->size()));
    SurfacePtr loaded(rw ? IMG_LoadTyped_RW(rw, 1, "SVG") : nullptr);
    if (!loaded) {
        Log::Error("{}: cannot rasterise ({}); sprite \"{}\" draws as a placeholder", asset.path.string(),
                   IMG_GetError(), asset.name);
        return nullptr;
    }
    ++stats_.rasterised;
    if (loaded->format->format == SDL_PIXELFORMAT_RGBA32) return loaded;
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

}  // namespace engine
