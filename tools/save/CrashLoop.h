#pragma once
// The crash loop: a child process writes progress through the game's save path (the game's
// key-holder step, its save-defaults routine, then stage results, fragments and settings with the
// store's own calls, a few writes per frame of a world whose frame end commits them) and reports
// each frame once its commit point has passed (the frame's end, a flush); the parent kills it with
// SIGKILL after a seeded random delay, opens the store as the game does and checks it: SQLite's
// integrity check passes, every value verifies, every reported frame is still there (or a later
// write of the same key is), and the frame under way landed whole or not at all. The same data
// folder lives through every round, as a phone's does.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace savetool {

struct CrashLoopOptions {
    int rounds = 20;
    std::uint64_t seed = 1;
    std::filesystem::path assets = YAMAKAZE_ASSETS_DIR;
    /// The data folder to crash in; empty = a fresh temporary one, removed afterwards.
    std::filesystem::path dataDir;
    /// The child is killed after a delay drawn from 0 to this many milliseconds, counted from its
    /// start in half the rounds and from the end of its start-up in the others.
    int maxDelayMs = 40;
    /// One line per round on the log stream.
    bool verbose = false;
    /// Faults the loop's own tests plant to show that its checks find them: a child that reports its
    /// frames committed without making their typed writes, or a stored value changed behind the
    /// store's back after each kill.
    enum class Fault { None, ReportWithoutWriting, ChangeAfterKill };
    Fault fault = Fault::None;
};

struct CrashLoopResult {
    int rounds = 0;
    int kills = 0;              ///< rounds whose child was killed while it ran
    int killedBeforeReady = 0;  ///< of them, killed before its start-up writes (keys, defaults) ended
    long committedChecked = 0;  ///< frames the children reported as committed, checked afterwards
    long inFlight = 0;          ///< frames under way when the kill came (either outcome is allowed)
    std::vector<std::string> failures;
};

/// Runs the rounds. Throws std::runtime_error when it cannot start (no key names in the assets, no
/// process or pipe); findings about the store are failures, not exceptions.
CrashLoopResult RunCrashLoop(const CrashLoopOptions& options, std::ostream& log);

}  // namespace savetool
