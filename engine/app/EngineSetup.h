#pragma once
// Wires the engine modules together: their component types, the services a world is given (stores,
// settings, libraries) and its per-frame systems.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/World.h"

struct SDL_Renderer;

namespace engine {

/// Registers the component types of every engine module built into this program (once).
void RegisterEngineTypes();

struct EngineSettings {
    std::filesystem::path assetsDir = YAMAKAZE_ASSETS_DIR;
    /// Device data folder (the run-time SVG raster cache lives in it). Empty: pictures are not cached.
    std::filesystem::path dataDir;
    /// The cooked sprite atlases (atlas.json and its PNG pages), written by the build.
    std::filesystem::path atlasDir = YAMAKAZE_ATLAS_DIR;
    /// Development builds (YAMAKAZE_SVG_AT_RUNTIME): read assets/art's SVG files instead of the atlas.
    bool svgAtRuntime = false;
    /// Folders searched for audio clips after assets/audio (the generated music and sounds).
    std::vector<std::filesystem::path> audioFolders;
    /// A folder of shipped faces (fonts.json and its subsets, cmake/Fonts.cmake) texts are drawn
    /// with; empty: the font library's default (fontconfig, or the build's subsets without it).
    std::filesystem::path fontsDir;
    /// false: the game runs silent without touching the sound device.
    bool openAudioDevice = false;
    /// Where the world is drawn; nullptr draws nothing (logic-only runs).
    SDL_Renderer* renderer = nullptr;
};

class AssetDatabase;
class SaveStore;
class Settings;
class SpriteLibrary;

/// What a run hands to its world as services (world.Service<T>()): the device and save stores
/// opened in a data folder, the settings read from it, and the sprite, material and animator
/// libraries. The app and the harness each own one for the whole run; their world must go first.
class EngineServices {
public:
    /// Opens the stores in `dataDir` and reads its settings file.
    explicit EngineServices(const std::filesystem::path& dataDir);
    ~EngineServices();
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    Settings& GetSettings();
    SaveStore& Save();
    /// The sprite library once OpenLibraries ran (nullptr before, and in builds without drawing).
    SpriteLibrary* Sprites();
    /// Makes the libraries the settings name (sprites from the atlas or the SVG art, animators,
    /// materials with assets/materials.json); the first call counts, later ones keep them.
    void OpenLibraries(const EngineSettings& settings);

private:
    friend void InstallServices(World& world, EngineServices& services, AssetDatabase* assets);
    struct State;
    std::unique_ptr<State> state_;
};

/// The one place a world gets its services: every service of `services` (libraries once
/// OpenLibraries ran) and the asset database, which also reads names in its files through the
/// libraries. The world does not own them. Also the save store's end-of-frame commit
/// (SaveCommitSystem): the writes of each frame reach the store in one transaction at its end.
/// Call once per world, before InstallEngineSystems.
void InstallServices(World& world, EngineServices& services, AssetDatabase* assets);

/// Adds the engine systems to a world in frame order: input, physics, pointer events, tweens,
/// animators, audio, drawing. The animation and drawing systems use the world's libraries.
void InstallEngineSystems(World& world, const EngineSettings& settings);

/// Starts reading, on other threads, the atlas pages of the sprites that `scene`'s file names (see
/// AssetDatabase::StringsIn and RenderSystem::ReadAhead): for a scene change behind a cover, so the
/// scene finds its pictures in place when it is built. Nothing without a drawing system, an asset
/// database, or such a scene.
void ReadSceneAhead(World& world, const std::string& scene);
/// The same for sprites by name (a picture a scene shows later, such as a cover's); with `keep`,
/// their pages stay in while unused (see RenderSystem::ReadAhead).
void ReadSpritesAhead(World& world, const std::set<std::string>& sprites, bool keep = false);

}  // namespace engine
