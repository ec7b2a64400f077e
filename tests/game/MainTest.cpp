// The yamakaze executable, run as a player or a script would: a run that cannot show what it was
// asked for ends at once with a message and a non-zero exit code, instead of an empty screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/InstanceLock.h"
#include "support/GameProgram.h"

namespace fs = std::filesystem;

namespace {

using testing_support::ProgramRun;
using testing_support::RunGame;

TEST(GameProgram, ARunThatCannotShowItsSceneOrStageEndsWithAnError) {
    // The process id keeps parallel test runs apart, and the folder is emptied first in case an
    // earlier process with the same id left files behind.
    const fs::path dir = fs::temp_directory_path() / ("yamakaze-main-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "assets/stages");
    // 1e308 is valid JSON and fits a double but not a float, whose largest value is about 3.4e38.
    // The file therefore parses, and the load fails on the second position value, which the
    // message names as /objects/0/position/1.
    std::ofstream(dir / "assets/stages/chapter01_1.json")
        << R"({ "format": 1, "scene": "Chapter 01 1", "objects": [ { "name": "Ball", "position": [0, 1e308] } ] })";
    const std::string data = " --data-dir \"" + (dir / "data").string() + "\"";
    // Only the rows that add this use the folder with the broken stage; the others run with the
    // program's default assets.
    const std::string brokenAssets = " --assets \"" + (dir / "assets").string() + "\"";

    struct Case {
        const char* what;
        std::string arguments;
        int exitCode;
        const char* message;  // in the output
    };
    // The rows expect 105 where the value of an option is itself refused, and 1 where the value is
    // well formed but names something unknown or a file that does not load.
    const std::vector<Case> cases = {
        {"an unknown scene", "--scene \"No Such Scene\"", 1,
         "no scene named \"No Such Scene\"; the scenes are \"1 Logo\""},
        {"an unknown stage", "--stage \"Chapter 99 9\"", 1, "no stage or chapter named \"Chapter 99 9\""},
        {"a front scene as a stage", "--stage \"2 Menu\"", 1, "the stages are \"Chapter 01 1\""},
        {"an empty stage name", "--stage \"\"", 105, "--stage: an empty name names nothing"},
        {"seconds that never end", "--seconds inf", 105, "--seconds: expected a number of seconds >= 0"},
        {"a stage whose file does not load", "--stage \"Chapter 01 1\"" + brokenAssets, 1,
         "chapter01_1.json: /objects/0/position/1: the number 1e+308 is out of range"},
        {"a scene whose file does not load", "--scene \"Chapter 01 1\" --seconds 1" + brokenAssets, 1,
         "chapter01_1.json: /objects/0/position/1: the number 1e+308 is out of range"},
        {"a real stage", "--stage \"Chapter 01 3\" --seconds 0.5", 0, ""},
        {"the help", "--help", 0, "--stage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunGame(c.arguments + data);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        // An empty message is found in any output, so the row for a real stage checks the exit
        // code alone.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    fs::remove_all(dir);
}

// One game per data folder: while a copy holds the folder's lock, another one says so and ends.
TEST(GameProgram, ASecondCopyOnTheSameDataFolderIsRefused) {
    const fs::path data = fs::temp_directory_path() / ("yamakaze-main-lock-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    const std::string arguments = "--seconds 0.2 --data-dir \"" + data.string() + "\"";
    {
        // The test process itself holds the lock, and only to the end of this block, so the run
        // after the block finds the folder free.
        const engine::InstanceLock running(data);
        ASSERT_TRUE(running.Held()) << running.Error();
        const ProgramRun second = RunGame(arguments);
        EXPECT_EQ(second.exitCode, engine::kExitAlreadyRunning) << second.output;
        EXPECT_NE(second.output.find("another copy of the game"), std::string::npos) << second.output;
        EXPECT_NE(second.output.find(data.string()), std::string::npos) << second.output;
    }
    // The same arguments as in the refused run, so the lock alone makes the difference between the
    // two exit codes.
    const ProgramRun alone = RunGame(arguments);
    EXPECT_EQ(alone.exitCode, 0) << alone.output;
    fs::remove_all(data);
}

// --script plays its steps in the real game and ends it: 0 when every step passed, 4 at the first
// that failed (one line naming it) or when --seconds ends the run first, 1 for a broken file.
TEST(GameProgram, AScriptEndsTheRunWithItsOutcome) {
    const fs::path dir = fs::temp_directory_path() / ("yamakaze-main-script-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Wraps the steps in a complete script file and returns its path, so the files are written
    // while the table of cases is being built. The temporary stream closes at the end of its
    // statement, before a run reads the file.
    const auto write = [&](const std::string& name, const std::string& steps) {
        std::ofstream(dir / name) << R"({ "format": 1, "steps": [ )" << steps << " ] }";
        return (dir / name).string();
    };
    // These are steps 1 and 2, so a row's own steps count from 3: in pass.json wait is 3,
    // screenshot 4, expectSave 5 and log 6, the number in the expected output. broken.json leaves
    // the opening out, so its tap is step 1.
    const std::string opening = R"({ "do": "waitScene", "scene": "1 Logo" }, { "do": "waitTransition" }, )";
    // The test does not create the shots folder; the screenshot step has to.
    const std::string shot = (dir / "shots" / "title.png").string();
    struct Case {
        const char* what;
        std::string script;
        std::string more;  // other arguments
        int exitCode;
        std::string message;  // in the output
    };
    const std::vector<Case> cases = {
        {"every step passes",
         write("pass.json", opening + R"({ "do": "wait", "seconds": 0.5 }, { "do": "screenshot", "file": ")" +
                                shot +
                                R"(" }, { "do": "expectSave", "key": "save_stage", "equals": 0 },
                                { "do": "log", "text": "all done" })"),
         "", 0, "step 6 log all done: ok (game "},
        {"a failing check",
         write("fail.json", opening + R"({ "do": "expectSave", "key": "save_stage", "equals": 5 })"), "", 4,
         "script " + (dir / "fail.json").string() + ": step 3 (\"expectSave\"): save_stage is 0, expected 5"},
        {"time runs out", write("slow.json", opening + R"({ "do": "wait", "seconds": 30 })"), "--seconds 1",
         4, "script " + (dir / "slow.json").string() + ": time ran out at step 3 (\"wait\")"},
        {"a file that is not there", (dir / "none.json").string(), "", 1,
         "script " + (dir / "none.json").string() + ": cannot be read"},
        {"a broken file", write("broken.json", R"({ "do": "tap" })"), "", 1,
         "script " + (dir / "broken.json").string() + ": step 1 (\"tap\"): field \"at\": missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one data folder, and none of their steps plays a stage, so save_stage is
        // still 0 for both expectSave checks.
        const ProgramRun run = RunGame("--script \"" + c.script + "\" " + c.more + " --data-dir \"" +
                                       (dir / "data").string() + "\"");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // The picture comes from the first row. ASSERT stops here if it is missing, because file_size
    // throws for a path that does not exist.
    ASSERT_TRUE(fs::exists(shot)) << "the screenshot step draws headless";
    EXPECT_GT(fs::file_size(shot), 1000u);
    fs::remove_all(dir);
}

}  // namespace
