#pragma once
// The asset database: finds scene files, prefabs and project settings under the assets folder and
// builds scenes and templates from them. Every file is validated while it is read; an error names
// the file and the JSON path, and nothing of a broken file is kept.
//
//   assets/project.json         tags and named layers
//   assets/scenes/*.json        front scenes      { "format": 1, "scene": "2 Menu", "objects": [...] }
//   assets/stages/*.json        stage scenes      (same shape)
//   assets/prefabs/<path>.json  templates         { "format": 1, "object": {...} }, named by <path>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonRead.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

/// Generations of children one scene or prefab file may nest (a prefab instance starts again at its
/// own file): far more than any scene needs, few enough that building the tree, which recurses per
/// generation, never runs short of stack. Deeper files do not load.
inline constexpr int kMaxChildDepth = 64;

/// What an assets folder holds before any scene or prefab is built: the scene files by scene name,
/// the prefab files by their path under prefabs/, and the tags and named layers of project.json.
/// Nothing in it changes once it is made, so every database of one folder in a process shares one:
/// a harness or a checker attempt does not read every scene file again.
class AssetIndex {
public:
    /// The index of `root`: the one this process already made, while no file it was made from has
    /// changed, been added or gone (by size and modification time; a file written within a moment
    /// of the index is never trusted, so a quick rewrite is seen too); otherwise made now. Throws
    /// LoadError (no folder, a broken project.json).
    static std::shared_ptr<const AssetIndex> Of(const std::filesystem::path& root);
    /// Makes a new index of `root`, shared with nothing.
    static std::shared_ptr<const AssetIndex> Read(const std::filesystem::path& root);

    std::filesystem::path root;
    std::map<std::string, std::filesystem::path, std::less<>> scenes;
    std::map<std::string, std::filesystem::path, std::less<>> prefabs;
    std::set<std::string, std::less<>> tags;
    std::map<std::string, int, std::less<>> layers;
    /// Scene files that could not be read for their name (each is listed under its file name, and
    /// says what is wrong when its scene is asked for); every database logs them when it is made.
    std::vector<std::string> problems;

    struct FileStamp {
        std::filesystem::path path;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written;
        bool operator==(const FileStamp&) const = default;
    };
    /// The files the index was made from, as they were then.
    std::vector<FileStamp> stamps;
    /// When the index was made, by the file system's clock.
    std::filesystem::file_time_type madeAt;
};

class AssetDatabase : public SceneSource {
public:
    /// Indexes the folder (reads project.json and every scene file's name; see AssetIndex::Of);
    /// throws LoadError.
    explicit AssetDatabase(std::filesystem::path root);
    /// A database over an index already made (it names the folder).
    explicit AssetDatabase(std::shared_ptr<const AssetIndex> index);
    ~AssetDatabase() override;

    const std::filesystem::path& Root() const { return root_; }

    bool HasScene(std::string_view name) const override;
    /// Builds a scene from its file; throws LoadError naming the file and JSON path.
    std::unique_ptr<Scene> BuildScene(const std::string& name) override;
    std::vector<std::string> SceneNames() const;
    /// Every string value in the scene's file and in the prefab files it instantiates (and
    /// theirs), leaving out objects the files mark inactive: what the scene may name (sprites,
    /// clips, ...), read without building it, so that its pictures can be read ahead. Empty for an
    /// unknown scene or a file that cannot be read.
    std::set<std::string> StringsIn(const std::string& scene);
    std::filesystem::path ScenePath(std::string_view name) const;

    /// The template of a prefab by its path under prefabs/ ("props/wind") or, when unique, by its
    /// file name alone ("DragRigidbody2DPrefab"). Loaded once; throws LoadError.
    const Object& LoadPrefab(std::string_view name);
    /// Like LoadPrefab, but nullptr (and a log line) instead of an exception.
    const Object* TryLoadPrefab(std::string_view name);
    std::vector<std::string> PrefabNames() const;

    /// What field readers of this database's files look names up in (the sprite, material and
    /// animator libraries; InstallServices fills it). Holds the database itself from the start.
    ServiceSet& ReaderServices() { return readerServices_; }

    bool IsTag(std::string_view tag) const;
    /// The layer number of a layer name from project.json, or -1.
    int LayerNamed(std::string_view name) const;

private:
    friend class SceneBuilder;
    std::filesystem::path PrefabPath(std::string_view name) const;
    std::unique_ptr<Scene> BuildSceneFrom(const Json& doc, const std::string& file, const std::string& name);

    std::shared_ptr<const AssetIndex> index_;
    std::filesystem::path root_;
    ServiceSet readerServices_;
    Scene templates_{"Templates"};  // never loaded into a world: templates get no hooks
    std::map<std::string, Object*, std::less<>> loadedPrefabs_;
    std::set<std::string, std::less<>> loadingPrefabs_;  // catches prefabs that contain themselves
};

/// Templates by name from the asset database of a world (its AssetDatabase service).
class Resources {
public:
    /// The template named `name`, or nullptr (logged) when there is none or the world has no
    /// asset database.
    static const Object* Load(const World& world, std::string_view name);
};

/// Reads a JSON file that may contain // and /* */ comments (see ParseJson for what it checks);
/// throws LoadError naming the file.
Json ReadJsonFile(const std::filesystem::path& path);

/// The document of a data file (a scene, prefab, controller or clip), parsed once per process while
/// the file stays as it was (size and time written, and written well before it was read): every
/// harness and stage-checker attempt builds from the same files, and a document is only read from.
/// Throws LoadError each time a file cannot be read.
std::shared_ptr<const Json> SharedDocument(const std::filesystem::path& path);

}  // namespace engine
