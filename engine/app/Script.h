#pragma once
// Script files: a list of steps (wait for a scene, tap, drag, several fingers, check the save data,
// take a screenshot) that the game executable plays with --script FILE and tools and tests play in
// a Harness, through the same runner (ScriptRunner.h).
//
//   { "format": 1, "steps": [
//       { "do": "waitScene", "scene": "1 Logo", "timeout": 20 },
//       { "do": "tap", "at": { "object": "2 Menu/Canvas/Buttons/Start" } },
//       { "do": "expectSave", "key": "save_stage", "equals": 2 } ] }
//
// The reader checks the whole file before anything runs; every problem is one line
// `script FILE: step N ("kind"): field "x": what is wrong`.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// A broken script file; what() is the whole message line.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Where a step touches: a point of the 1080 x 1920 reference screen (origin top-left, y down), a
/// world point (through the main camera), or an active object by name or path (as World::Find takes
/// it, or a path from a loaded scene's name: "2 Menu/Canvas Menu/Start"). A touch that starts on an
/// object goes where a touch really reaches it (not under another control); a drag or move to an
/// object goes to its middle.
struct ScriptPoint {
    enum class Kind { Screen, World, Object } kind = Kind::Screen;
    Vec2 value;          ///< Screen: reference pixels; World: world units
    std::string object;  ///< Object: the name or path

    /// For progress lines: "screen [540, 1480]", "world [-2.5, 3]", "2 Menu/Canvas/Start".
    std::string Describe() const;
};

struct ScriptStep {
    enum class Kind {
        WaitScene,
        WaitTransition,
        Tap,
        Drag,
        Press,
        Move,
        Release,
        Wait,
        WaitActive,
        Screenshot,
        ExpectSave,
        Log,
    };
    Kind kind = Kind::Wait;
    int number = 0;         ///< 1-based, as messages name it
    std::string scene;      ///< waitScene
    std::string object;     ///< waitActive
    std::string file;       ///< screenshot
    std::string key;        ///< expectSave
    nlohmann::json equals;  ///< expectSave
    std::string text;       ///< log
    double timeout = 30;    ///< every waiting step: seconds of game time
    double seconds = 0;     ///< wait; drag and move (default 0.3)
    double hold = 0;        ///< drag: seconds held still before the release
    ScriptPoint at;         ///< tap
    ScriptPoint from, to;   ///< drag
    std::vector<std::pair<std::string, ScriptPoint>> fingers;  ///< press, move: by finger name
    std::vector<std::string> release;                          ///< release: finger names

    /// "waitScene", "tap", … as the file names the kind.
    static const char* KindName(Kind kind);
    const char* Name() const { return KindName(kind); }
    /// True for the steps that put fingers down, move or lift them.
    bool IsInput() const;
};

struct Script {
    std::string file;  ///< as given, for messages
    std::vector<ScriptStep> steps;
};

/// The steps of a script's text (JSON; // and /* */ comments allowed). `file` names it in messages.
/// Throws ScriptError.
Script ParseScript(std::string_view text, const std::string& file);
/// Reads and parses a script file. Throws ScriptError (also when it cannot be read).
Script ReadScript(const std::filesystem::path& path);

}  // namespace engine
