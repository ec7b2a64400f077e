#pragma once
// Wires the engine modules together: their component types, their per-frame systems and the
// libraries (sprites, animators) that outlive the worlds that use them.
#include <filesystem>
#include <memory>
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
    /// false: the game runs silent without touching the sound device.
    bool openAudioDevice = false;
    /// Where the world is drawn; nullptr draws nothing (logic-only runs).
    SDL_Renderer* renderer = nullptr;
};

/// Adds the engine systems to a world in frame order: input, physics, pointer events, tweens,
/// animators, audio, drawing.
void InstallEngineSystems(World& world, const EngineSettings& settings);
/// Forgets the libraries InstallEngineSystems made current (call once the world is gone).
void ReleaseEngineGlobals();

/// The services that live on the device for the whole run (the save store), opened in a data folder
/// and made current while this object lives.
class DeviceServices {
public:
    explicit DeviceServices(const std::filesystem::path& dataDir);
    ~DeviceServices();
    DeviceServices(const DeviceServices&) = delete;
    DeviceServices& operator=(const DeviceServices&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
