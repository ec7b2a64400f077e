#pragma once
// The asset database: finds scene files, prefabs and project settings under the assets folder and
// builds scenes and templates from them. Every file is validated while it is read; an error names
// the file and the JSON path, and nothing of a broken file is kept.
//
//   assets/project.json         tags and named layers
//   assets/scenes/*.json        front scenes      { "format": 1, "scene": "2 Menu", "objects": [...] }
//   assets/stages/*.json        stage scenes      (same shape)
//   assets/prefabs/<path>.json  templates         { "format": 1, "object": {...} }, named by <path>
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

class AssetDatabase : public SceneSource {
public:
    /// Indexes the folder (reads project.json and every scene file's name); throws LoadError.
    explicit AssetDatabase(std::filesystem::path root);
    ~AssetDatabase() override;

    const std::filesystem::path& Root() const { return root_; }

    bool HasScene(std::string_view name) const override;
    /// Builds a scene from its file; throws LoadError naming the file and JSON path.
    std::unique_ptr<Scene> BuildScene(const std::string& name) override;
    std::vector<std::string> SceneNames() const;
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
    void ReadProject(const std::filesystem::path& project);
    std::unique_ptr<Scene> BuildSceneFrom(const Json& doc, const std::string& file, const std::string& name);

    std::filesystem::path root_;
    ServiceSet readerServices_;
    std::map<std::string, std::filesystem::path, std::less<>> scenes_;
    std::map<std::string, std::filesystem::path, std::less<>> prefabs_;
    std::set<std::string, std::less<>> tags_;
    std::map<std::string, int, std::less<>> layers_;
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

}  // namespace engine
