/*
 * Checks what the command line accepts, and how the atlas and data folders are chosen.
 * AddAppOptions ties an AppOptions to a CLI11 parser, parsing fills it, and AtlasDirFor then
 * weighs it against the settings. The data folder depends on environment variables instead, which
 * a small guard sets and puts back. CLI11 reads a vector of arguments from its back, so each list
 * is handed over in reverse.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/Settings.h"

using namespace engine;

namespace {

TEST(AppOptions, TheAtlasComesFromTheCommandLineElseTheSettingsElseTheBuild) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* setting;  // "atlasDir" in the settings; nullptr: unset
        const char* atlas;
    };
    // The last row uses /tmp because the option takes only a folder that exists. The paths from
    // the settings and the build are merely compared and need not exist.
    const std::vector<Case> cases = {
        {"the build's own", {}, nullptr, "/build/atlas"},
        {"the settings", {}, "/from/settings", "/from/settings"},
        {"the command line over the settings", {"--atlas", "/tmp"}, "/from/settings", "/tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings settings;
        if (c.setting) settings.Set("atlasDir", c.setting);
        AppOptions options;
        // Whatever the options hold before parsing is the fallback, which stays in place when
        // --atlas is not given.
        options.atlasDir = "/build/atlas";
        CLI::App cli;
        AddAppOptions(cli, options);
        std::vector<std::string> reversed(c.arguments.rbegin(), c.arguments.rend());
        ASSERT_NO_THROW(cli.parse(reversed));
        EXPECT_EQ(AtlasDirFor(options, settings), c.atlas);
    }

    // A folder that is not there is refused on the command line.
    AppOptions options;
    CLI::App cli;
    AddAppOptions(cli, options);
    std::vector<std::string> missing{"/no/such/atlas/folder", "--atlas"};
    EXPECT_THROW(cli.parse(missing), CLI::ValidationError);
}

TEST(AppOptions, ValuesTheRunCannotUseAreRefusedOnTheCommandLine) {
    struct Case {
        std::vector<std::string> arguments;
        bool accepted;
    };
    // The largest seed accepted is 2^64 - 1, and the 20 nines lie beyond it. 1e400 is refused
    // because it is larger than a double can hold, which is about 1.8e308.
    const std::vector<Case> cases = {
        {{"--seconds", "2.5"}, true},
        {{"--seconds", "0"}, true},
        {{"--seconds", "nan"}, false},
        {{"--seconds", "inf"}, false},
        {{"--seconds", "-1"}, false},
        {{"--seconds", "1e400"}, false},
        {{"--seconds", "soon"}, false},
        {{"--seed", "18446744073709551615"}, true},
        {{"--seed", "99999999999999999999"}, false},
        {{"--seed", "-1"}, false},
        {{"--seed", "0x10"}, false},
        {{"--seed", ""}, false},
        {{"--scene", ""}, false},
        {{"--scene", "2 Menu"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " \"" + c.arguments[1] + "\"");
        AppOptions options;
        CLI::App cli;
        AddAppOptions(cli, options);
        std::vector<std::string> reversed(c.arguments.rbegin(), c.arguments.rend());
        if (c.accepted) {
            EXPECT_NO_THROW(cli.parse(reversed));
        } else {
            // ParseError is the base of CLI11's conversion and validation errors, so it does not
            // matter which of the two refuses a value.
            EXPECT_THROW(cli.parse(reversed), CLI::ParseError);
        }
    }

    // What is accepted reads as written: no octal seeds, no rounding of the largest one.
    AppOptions options;
    CLI::App cli;
    AddAppOptions(cli, options);
    std::vector<std::string> arguments{"2.5", "--seconds", "010", "--seed"};
    ASSERT_NO_THROW(cli.parse(arguments));
    // Read as octal, 010 would be 8.
    EXPECT_EQ(options.seed, 10u);
    EXPECT_EQ(options.seconds, 2.5);
    AppOptions largest;
    CLI::App cli2;
    AddAppOptions(cli2, largest);
    std::vector<std::string> max{"18446744073709551615", "--seed"};
    ASSERT_NO_THROW(cli2.parse(max));
    // A detour through a double would round this value up to 2^64, which no longer fits.
    EXPECT_EQ(largest.seed, 18446744073709551615u);
}

// Sets environment variables for the life of the object, then puts back what was there.
class Environment {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change, since setenv may invalidate the pointer that
        // getenv returned. An empty optional records that the variable was not set, which differs
        // from an empty value.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Environment() {
        // Goes backwards so that a name set twice ends with the value from before the first Set.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(AppOptions, TheDataFolderFollowsTheEnvironmentAndSaysWhereItIsWhenItHasToGuess) {
    {
        // Each block has its own guard, so its variables are put back before the next block
        // begins.
        Environment env;
        env.Set("XDG_DATA_HOME", "/xdg");
        env.Set("HOME", "/home/player");
        std::string note;
        EXPECT_EQ(DefaultDataDir(&note), "/xdg/yamakaze");
        EXPECT_EQ(note, "");
    }
    {
        Environment env;
        env.Set("XDG_DATA_HOME", nullptr);
        env.Set("HOME", "/home/player");
        std::string note;
        EXPECT_EQ(DefaultDataDir(&note), "/home/player/.local/share/yamakaze");
        EXPECT_EQ(note, "");
    }
    {
        Environment env;
        // An empty XDG_DATA_HOME counts as not set: the note names both variables, though only
        // HOME is removed.
        env.Set("XDG_DATA_HOME", "");
        env.Set("HOME", nullptr);
        std::string note;
        const auto dir = DefaultDataDir(&note);
        // The user's home from the user database, else the working folder: either way, said.
        EXPECT_EQ(dir.filename(), dir.string().ends_with("yamakaze-data") ? "yamakaze-data" : "yamakaze");
        EXPECT_NE(note.find("HOME and XDG_DATA_HOME are not set"), std::string::npos) << note;
        EXPECT_NE(note.find(dir.string()), std::string::npos) << note;
    }
}

}  // namespace
