#pragma once
// Plays a script (Script.h) frame by frame: call Frame() once before every World::Tick. Input steps
// go through the input system's scripted fingers (InputScript), so they make the same samples real
// touches make; waiting steps look at the world between frames; every step that ends prints one
// progress line; the first that fails ends the run with one message line.
//
//   engine::ScriptRunner runner(engine::ReadScript("play.json"), hooks, &std::cout);
//   while (runner.Frame(world) == engine::ScriptRunner::State::Running) world.Tick(1 / 60.0f);
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/app/Script.h"
#include "engine/core/Math.h"
#include "engine/prefs/SaveStore.h"

namespace engine {

class World;
class Object;

/// What the runner needs from the game, which the engine does not know.
struct ScriptHooks {
    /// How many times the scene loader has raised its transition-finished flag so far (a count that
    /// only grows, so that a raise the game takes back in the same frame is still seen). Without it,
    /// waitTransition fails.
    std::function<std::uint64_t()> transitionsFinished;
    /// The type of a key in the game's save data; nullopt for a key the game does not have (then a
    /// stored value is compared as the type it was stored with).
    std::function<std::optional<SaveStore::Kind>(std::string_view key)> saveKind;
};

class ScriptRunner {
public:
    enum class State { Running, Passed, Failed };
    /// Fingers move one sample per frame: a step's seconds are counted in frames of this length.
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    /// `progress` (may be null) gets one line per step that ends.
    ScriptRunner(Script script, ScriptHooks hooks, std::ostream* progress = nullptr);

    /// Ends the steps whose condition holds in the world as the last frame left it, starts the next
    /// ones, and says whether the script is still running. Call once before every frame.
    State Frame(World& world);
    /// The run was ended from outside before the script did: fails with "`why` at step N" (--seconds:
    /// "time ran out").
    void Interrupt(std::string_view why);

    State GetState() const { return state_; }
    /// The message of the failure, `script FILE: step N ("kind"): what`; empty otherwise.
    const std::string& Failure() const { return failure_; }
    /// The step now playing (1-based), or the number of steps once passed.
    int StepNumber() const;

    /// Where a step's touch would go for `p` now, in the display's pixels (origin bottom-left), found
    /// as the steps find it (an object's point is one a touch reaches); nullopt with the reason in
    /// Failure() (which also ends the script: use a runner of its own).
    std::optional<Vec2> Locate(World& world, const ScriptPoint& p);
    /// The active object a step names by `path` (a name, a path, or a path that starts with a
    /// loaded scene's name), or null.
    static Object* FindActive(const World& world, std::string_view path);

private:
    enum class Progress { Pending, Done };

    /// Starts the current step; false (failed) when it cannot start.
    bool Begin(World& world, const ScriptStep& step);
    /// Whether the current step has ended; a failure sets failure_ and returns Done.
    Progress Poll(World& world, const ScriptStep& step);
    void Fail(const ScriptStep& step, const std::string& what);
    void Report(World& world, const ScriptStep& step);
    /// A screen point in the display's pixels (origin bottom-left) for a point of a step, or nullopt
    /// (failed). `reach`: an object's point must be one where a touch reaches it.
    std::optional<Vec2> Resolve(World& world, const ScriptStep& step, const ScriptPoint& p, bool reach);
    std::optional<Vec2> ObjectPoint(World& world, const ScriptStep& step, const Object& target, bool reach);
    static int Frames(double seconds);
    std::uint64_t Transitions() const;

    Script script_;
    ScriptHooks hooks_;
    std::ostream* progress_;
    State state_ = State::Running;
    std::string failure_;
    std::size_t index_ = 0;
    bool begun_ = false;
    bool started_ = false;
    double stepStart_ = 0;               // game clock (unscaled) when the current step began
    std::uint64_t seenTransitions_ = 0;  // raises already accounted for
    std::uint64_t raiseSeenAt_ = 0;      // 1 + the frame count when waitTransition saw a new raise
    std::chrono::steady_clock::time_point wallStart_;
    std::map<std::string, int> fingers_;  // finger name -> InputScript finger, while down
    std::string detail_;                  // what the progress line says about the current step
};

}  // namespace engine
