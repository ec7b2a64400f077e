#pragma once
// The game's executable run as a separate process, headless, for tests of what a player or a
// script sees of the whole program: its exit code and everything it printed.
//
//   const testing_support::ProgramRun run = testing_support::RunGame("--seconds 0");
//   EXPECT_EQ(run.exitCode, 0) << run.output;
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testing_support {

struct ProgramRun {
    int exitCode = -1;   // -1: the program did not start or did not end by itself
    std::string output;  // standard output and error
};

/// Runs YAMAKAZE_GAME_EXE --headless `arguments` (put through the shell: quote paths) on the
/// offscreen video and dummy audio drivers.
inline ProgramRun RunGame(const std::string& arguments) {
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                std::string(YAMAKAZE_GAME_EXE) + " --headless " + arguments + " 2>&1";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace testing_support
