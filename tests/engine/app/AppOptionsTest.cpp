#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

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

}  // namespace
