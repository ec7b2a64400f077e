#pragma once
// Reads animator controllers and clips from a folder, once each, validating as it reads:
//
//   <root>/<name>.json        a controller (see README.md), named by its path without ".json"
//   <root>/clips/<name>.json  a clip that controllers name instead of writing it inline
//
// Every problem is a LoadError naming the file and the JSON path. Paths to children and method
// names depend on the animated object and are checked when an Animator binds (see Animator.h).
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Reflection.h"

namespace engine {

class AnimatorLibrary {
public:
    /// `root` is the animators folder (the game's is assets/animators); nothing is read yet.
    explicit AnimatorLibrary(std::filesystem::path root);
    ~AnimatorLibrary();
    AnimatorLibrary(const AnimatorLibrary&) = delete;
    AnimatorLibrary& operator=(const AnimatorLibrary&) = delete;

    const std::filesystem::path& Root() const { return root_; }

    /// The controller `name` ("tengu" for <root>/tengu.json, "props/wind" for a subfolder), read on
    /// first use and kept; throws LoadError. The reference stays valid as long as the library.
    const AnimatorController& Load(std::string_view name);
    /// The clip `name` from <root>/clips/; throws LoadError.
    const AnimationClip& LoadClip(std::string_view name);
    /// Every controller file under the root (clips/ excepted), by name, sorted: for asset lints.
    std::vector<std::string> ControllerNames() const;

private:
    std::filesystem::path FileOf(std::string_view name, const std::filesystem::path& folder,
                                 std::string_view what) const;
    std::unique_ptr<AnimatorController> ReadController(const std::string& name, const JsonValue& j,
                                                       const ReadScope& at);
    std::unique_ptr<AnimationClip> ReadClip(std::string name, const JsonValue& j, const ReadScope& at,
                                            bool isFile);
    const AnimationClip* ReadStateClip(AnimatorController& controller, const std::string& state,
                                       const JsonValue& j, const ReadScope& at);

    std::filesystem::path root_;
    std::map<std::string, std::unique_ptr<AnimatorController>, std::less<>> controllers_;
    std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>> clips_;
};

}  // namespace engine
