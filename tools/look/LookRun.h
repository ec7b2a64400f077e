#pragma once
// What the look tools share: a headless game run that draws every frame, started fresh as the game
// starts (its types registered, its shared state reset, so several runs in one process each begin
// alike), and pictures saved with their path printed.
#include <fmt/format.h>

#include <filesystem>
#include <string>

#include "engine/app/Harness.h"
#include "game/GameTypes.h"

namespace look {

/// Options of a picture run: a hidden screen of this size, the generated music and sounds, and
/// logged errors that do not stop the run (a picture shows what went wrong).
inline engine::HarnessOptions PictureOptions(int width = 1080, int height = 1920) {
    engine::HarnessOptions o;
    o.audioFolders = {YAMAKAZE_GENERATED_AUDIO_DIR};
    o.render = true;
    o.failOnError = false;
    o.screenWidth = width;
    o.screenHeight = height;
    return o;
}

/// Readies the process for a new game run; call before making each run's harness.
inline void FreshRun() {
    game::RegisterGameTypes();
    game::ResetForFreshRun();
}

/// Saves the last drawn frame and prints its path; says so on standard error when it could not.
inline bool SavePicture(engine::Harness& game, const std::filesystem::path& file) {
    if (!game.Screenshot(file)) {
        fmt::print(stderr, "cannot save {}\n", file.string());
        return false;
    }
    fmt::print("{}\n", file.string());
    return true;
}

}  // namespace look
