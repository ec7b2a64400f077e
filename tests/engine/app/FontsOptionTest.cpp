#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TestFolder.h"

namespace {

// The game run headless on the sandbox scene for a second: its exit status and what it printed.
std::pair<int, std::string> RunGame(const std::string& arguments, const std::filesystem::path& dataDir) {
    const std::string command = std::string(YAMAKAZE_GAME_EXE) +
                                " --headless --scene \"Engine Sandbox\" --seconds 1 --data-dir \"" +
                                dataDir.string() + "\" " + arguments + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "cannot start " + command};
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    return {pclose(pipe), output};
}

TEST(FontsOption, TheGameDrawsWithTheShippedFacesOfTheFolderItIsGiven) {
    const std::filesystem::path dir = testing_support::FreshTestFolder("fonts-option");
    {
        const auto [status, output] = RunGame("--fonts \"" YAMAKAZE_FONTS_DIR "\"", dir / "good");
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("fonts:"), std::string::npos) << output;
    }
    // A folder whose manifest is broken: one error naming it, and the game goes on.
    const std::filesystem::path broken = dir / "broken";
    std::filesystem::create_directories(broken);
    std::ofstream(broken / "fonts.json") << "{\"format\": 1,";
    {
        const auto [status, output] = RunGame("--fonts \"" + broken.string() + "\"", dir / "broken-data");
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find((broken / "fonts.json").string()), std::string::npos) << output;
    }
    // A folder that is not there is refused on the command line.
    const auto [status, output] = RunGame("--fonts /no/such/fonts/folder", dir / "missing-data");
    EXPECT_NE(status, 0) << output;
    EXPECT_NE(output.find("--fonts"), std::string::npos) << output;
    std::filesystem::remove_all(dir);
}

}  // namespace
