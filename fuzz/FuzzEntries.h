#pragma once
// What each fuzz target feeds its input through: the game's own loaders, reading the bytes as the
// file they stand for. Shared by the libFuzzer programs (fuzz/FuzzTarget.cpp, clang) and by the
// regression test that replays fuzz/regressions/<target>/* in the ordinary build.
//
// An entry returns normally for every input a loader handles, a load error it reports included;
// only a crash, a sanitizer report, an exception the loader lets through or a leak is a finding.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fuzzing {

using Entry = void (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string_view name;  ///< also the folder of its regression inputs and its corpus
    Entry entry;
};

/// Every target, by name: scene, prefab, animator, settings, savestore, svg.
std::span<const Target> Targets();
/// The target named `name`, or nullptr.
const Target* FindTarget(std::string_view name);

/// The bytes as a scene file (assets/scenes/*.json) in an assets folder with the game's project,
/// prefabs and animators and every game component type registered; the scene is built.
void FuzzScene(const std::uint8_t* data, std::size_t size);
/// The bytes as a prefab file beside the game's own prefabs; the template is loaded.
void FuzzPrefab(const std::uint8_t* data, std::size_t size);
/// The bytes as an animator controller and as an animation clip beside the game's own.
void FuzzAnimator(const std::uint8_t* data, std::size_t size);
/// The bytes as a data folder's settings.json.
void FuzzSettings(const std::uint8_t* data, std::size_t size);
/// The bytes as a save: the database file, then key files, separated by kSavePartSeparator (the
/// first part is the database, the next ones the key files of kSaveKeyNames in order). The store
/// is opened and every key it holds is read as every type.
void FuzzSaveStore(const std::uint8_t* data, std::size_t size);
/// The bytes as an SVG picture through the code the atlas cook and the run-time SVG art share:
/// measured, sized at the default ppu and drawn (small sizes only, for speed).
void FuzzSvg(const std::uint8_t* data, std::size_t size);

inline constexpr std::string_view kSavePartSeparator = "\n==yamakaze-key-file==\n";
inline constexpr std::string_view kSaveKeyNames[] = {"save", "story"};

}  // namespace fuzzing
