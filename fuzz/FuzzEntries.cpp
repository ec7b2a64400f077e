/*
 * Runs raw bytes through the game's loaders, one entry per kind of input, chosen by name from
 * kTargets. Most entries write the bytes into a scratch folder and point a loader at it; the SVG
 * entry reads them from memory. A LoadError counts as a handled input where an entry catches it,
 * and other exceptions pass through to the caller. The scratch folder is shared by the whole
 * process and its files are overwritten on each run, so entries must not run at the same time.
 */
#include "fuzz/FuzzEntries.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/AnimatorLibrary.h"
#include "engine/app/Settings.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/prefs/DeviceStore.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/AtlasFormat.h"
#include "engine/render/Material.h"
#include "engine/render/SvgRaster.h"
#include "game/GameTypes.h"

namespace fuzzing {

namespace fs = std::filesystem;
using engine::LoadError;

namespace {

constexpr Target kTargets[] = {
    {"scene", FuzzScene},       {"prefab", FuzzPrefab},       {"animator", FuzzAnimator},
    {"settings", FuzzSettings}, {"savestore", FuzzSaveStore}, {"svg", FuzzSvg},
};

// One scratch folder per process, removed at exit: the game's project, prefabs and animators are
// copied in once, the input is written over one file of it per run.
class Scratch {
public:
    // The folder is set up on the first call, so the cost of copying the assets is paid once and
    // not per input.
    static Scratch& Get() {
        static Scratch scratch;
        return scratch;
    }
    const fs::path& Root() const { return root_; }

private:
    Scratch() {
        // The loaders log every problem they find; a fuzzer finds millions.
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        // Done in the constructor so that the component types are known before an entry that asks
        // for the scratch folder starts loading.
        game::RegisterGameTypes();
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. The process id keeps fuzzers running side by side out
        // of each other's files.
        root_ = fs::path(tmp && *tmp ? tmp : "/tmp") / ("yamakaze-fuzz-" + std::to_string(::getpid()));
        // Process ids are reused, and copy_file fails on a file that already exists, so leftovers
        // have to go first.
        fs::remove_all(root_);
        const fs::path assets = YAMAKAZE_ASSETS_DIR;
        // Each of the two gets its own copy of the project, so a fuzzed prefab never sits among
        // the prefabs that scene runs use.
        for (const char* target : {"scene", "prefab"}) {
            const fs::path dir = root_ / target;
            fs::create_directories(dir / "scenes");
            fs::copy_file(assets / "project.json", dir / "project.json");
            fs::copy(assets / "prefabs", dir / "prefabs", fs::copy_options::recursive);
            fs::copy(assets / "animators", dir / "animators", fs::copy_options::recursive);
        }
        // Opening an output file does not create its folder, so the folders the entries write into
        // are made here.
        fs::create_directories(root_ / "prefab" / "prefabs" / "fuzz");
        fs::copy(assets / "animators", root_ / "animator", fs::copy_options::recursive);
        fs::create_directories(root_ / "animator" / "clips");
        fs::create_directories(root_ / "settings");
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Get().root_, ec);
        });
    }
    fs::path root_;
};

void WriteBytes(const fs::path& file, std::string_view bytes) {
    // Truncating matters when a short input follows a long one: no tail of the earlier bytes is
    // left behind.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The readers of scene and prefab fields look these up, as in the game.
struct ReaderLibraries {
    // Gives db pointers to this object's own members, so it must stay in place and alive while db
    // loads anything.
    explicit ReaderLibraries(engine::AssetDatabase& db, const fs::path& root)
        : animators(root / "animators") {
        materials.LoadDefinitions(fs::path(YAMAKAZE_ASSETS_DIR) / "materials.json");
        db.ReaderServices().Set<engine::AnimatorLibrary>(&animators);
        db.ReaderServices().Set<engine::MaterialLibrary>(&materials);
    }
    engine::AnimatorLibrary animators;
    engine::MaterialLibrary materials;
};

}  // namespace

std::span<const Target> Targets() {
    return kTargets;
}

const Target* FindTarget(std::string_view name) {
    for (const Target& t : kTargets) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

void FuzzScene(const std::uint8_t* data, std::size_t size) {
    const fs::path root = Scratch::Get().Root() / "scene";
    WriteBytes(root / "scenes" / "fuzz.json", Bytes(data, size));
    try {
        engine::AssetDatabase db(root);
        ReaderLibraries libraries(db, root);
        for (const std::string& name : db.SceneNames()) {
            // Caught per scene, so one that fails to load does not keep the remaining ones from
            // being built. The outer handler covers opening the database and its libraries.
            try {
                db.BuildScene(name);
            } catch (const LoadError&) {
            }
        }
    } catch (const LoadError&) {
    }
}

void FuzzPrefab(const std::uint8_t* data, std::size_t size) {
    const fs::path root = Scratch::Get().Root() / "prefab";
    WriteBytes(root / "prefabs" / "fuzz" / "input.json", Bytes(data, size));
    try {
        engine::AssetDatabase db(root);
        ReaderLibraries libraries(db, root);
        db.LoadPrefab("fuzz/input");
    } catch (const LoadError&) {
    }
}

void FuzzAnimator(const std::uint8_t* data, std::size_t size) {
    const fs::path root = Scratch::Get().Root() / "animator";
    WriteBytes(root / "fuzz_input.json", Bytes(data, size));
    // The same bytes serve as controller and as clip. The two loads have separate handlers, so
    // input refused as a controller is still tried as a clip.
    WriteBytes(root / "clips" / "fuzz_input.json", Bytes(data, size));
    engine::AnimatorLibrary library(root);
    try {
        library.Load("fuzz_input");
    } catch (const LoadError&) {
    }
    try {
        library.LoadClip("fuzz_input");
    } catch (const LoadError&) {
    }
}

void FuzzSettings(const std::uint8_t* data, std::size_t size) {
    const fs::path root = Scratch::Get().Root() / "settings";
    WriteBytes(root / "settings.json", Bytes(data, size));
    engine::Settings settings;
    // No handler here: any exception from Load, a LoadError included, leaves the entry.
    settings.Load(root);
    (void)settings.Get("adUnitId");
}

void FuzzSaveStore(const std::uint8_t* data, std::size_t size) {
    const fs::path root = Scratch::Get().Root() / "savestore";
    std::error_code ec;
    // The whole folder is removed, not just overwritten, so that key files or database side files
    // of the previous input cannot affect this one.
    fs::remove_all(root, ec);
    fs::create_directories(root / "keys");
    std::string_view rest = Bytes(data, size);
    std::vector<std::string_view> parts;
    // Splits at each separator; the parts are views into the input. "D", separator, "S",
    // separator, "T" gives D as device.sqlite, S as save.key and T as story.key. Parts beyond
    // those are ignored.
    for (std::size_t at; (at = rest.find(kSavePartSeparator)) != std::string_view::npos;) {
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + kSavePartSeparator.size());
    }
    parts.push_back(rest);
    // There is always a first part, because the remainder is added even when it is empty or no
    // separator was found.
    WriteBytes(root / "device.sqlite", parts[0]);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < std::size(kSaveKeyNames); ++i) {
        // The name is listed even when the input has no part for it, so ReceiveKeys also meets
        // missing key files.
        names.emplace_back(kSaveKeyNames[i]);
        if (i + 1 < parts.size()) WriteBytes(root / "keys" / (names.back() + ".key"), parts[i + 1]);
    }
    engine::DeviceStore device(root / "device.sqlite");
    engine::SaveStore store(device, root / "keys");
    store.ReceiveKeys(names);
    for (const std::string& key : store.Keys()) {
        (void)store.Read(key);
        (void)store.Has(key);
        (void)store.GetString(key);
        (void)store.GetInt(key);
        (void)store.GetBool(key);
        (void)store.GetIntArray(key);
        (void)store.GetVector3(key);
    }
}

void FuzzSvg(const std::uint8_t* data, std::size_t size) {
    namespace svgraster = engine::svgraster;
    std::string why;
    // The bytes are passed directly, and nothing is written at this path.
    const auto svg = svgraster::Document::Read(Bytes(data, size), Scratch::Get().Root() / "picture.svg", why);
    if (!svg) return;
    const auto pixels = svgraster::RasterSize(svg->Extent(), engine::atlas::kDefaultSvgUnitsPerWorldUnit,
                                              engine::atlas::kReferencePixelsPerUnit, why);
    if (!pixels) return;
    // Drawn at most 64 pixels a side (the same drawing, scaled), or a run would spend its time filling
    // large rasters.
    const double shrink = std::min(1.0, 64.0 / std::max(pixels->width, pixels->height));
    // A 640x320 picture shrinks by 0.1 to 64x32, while 20x10 keeps its size. For 1000x3 the height
    // rounds to 0, so it is raised to 1 to keep the raster from being empty.
    const svgraster::PixelSize small{std::max(1, static_cast<int>(std::lround(pixels->width * shrink))),
                                     std::max(1, static_cast<int>(std::lround(pixels->height * shrink)))};
    if (const svgraster::Surface drawn = svg->Render(small, why)) {
        (void)svgraster::StraightRgba(drawn.get());
    }
}

}  // namespace fuzzing
