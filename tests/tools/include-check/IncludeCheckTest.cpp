// tools/include-check on a tiny fixture tree (tree/): engine/core, engine/render (with a detail
// header) and engine/input, where input may use render and render may not use input.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

struct CheckRun {
    // Stays -1 when the shell cannot be started or the command dies by a signal, so such a run
    // matches neither of the exit codes the tests expect, 0 and 1.
    int exitCode = -1;
    std::vector<std::string> lines;  // standard output, one problem a line
};

CheckRun IncludeCheck(const std::string& arguments) {
    // The two paths are quoted against spaces, while the arguments are left bare so that the shell
    // splits them into separate options.
    const std::string command = std::string("'") + YAMAKAZE_SOURCE_DIR + "/tools/include-check' '" +
                                YAMAKAZE_SOURCE_DIR + "/tests/tools/include-check/tree' " + arguments +
                                " 2>/dev/null";
    CheckRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::string output;
    // A problem line longer than 511 characters arrives in pieces; the text is joined first and
    // split at line ends afterwards.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // pclose waits for the command and returns a wait status, not the exit code: on Linux an exit
    // with 1 comes back as 256.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    return run;
}

TEST(IncludeCheck, NamesEveryIncludeThatCrossesAModuleBoundaryAndFails) {
    struct Case {
        const char* what;
        const char* table;
        std::vector<std::string> problems;
    };
    // The module without a table entry, input, is reported once for its own file and once for each
    // file that includes it. That also brings in game/Rules.h, which the full table lets through.
    const std::vector<Case> cases = {
        {"the fixture's own table",
         "--module core= --module render=core --module input=core,render",
         {"engine/core/Clock.h:3: engine code includes the game: game/Rules.h",
          "engine/input/Touch.h:3: engine/render/detail/Batch.h is a detail of engine/render, for its own "
          "sources only",
          "engine/render/View.cpp:5: engine/render may not include engine/input/Touch.h (engine/render may "
          "use: core)"}},
        {"a table without input",
         "--module core= --module render=core",
         {"engine/core/Clock.h:3: engine code includes the game: game/Rules.h",
          "engine/input/Touch.h: engine/input is not a declared engine module",
          "engine/render/View.cpp:5: includes engine/input/Touch.h from engine/input, not an engine module",
          "game/Rules.h:3: includes engine/input/Touch.h from engine/input, not an engine module"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CheckRun run = IncludeCheck(c.table);
        EXPECT_EQ(run.exitCode, 1);
        // The whole list is compared, so an extra, missing or reordered problem fails.
        EXPECT_EQ(run.lines, c.problems);
    }
}

TEST(IncludeCheck, PassesWhenTheTableAllowsWhatTheTreeIncludes) {
    // Only the game include and the detail include stay wrong; skipping their files leaves a clean tree.
    const CheckRun run = IncludeCheck(
        "--module core= --module render=core,input --module input=core,render --skip engine/core/Clock.h "
        "--skip engine/input/Touch.h");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0], "include-check: every include keeps to the module boundaries");
}

}  // namespace
