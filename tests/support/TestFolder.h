#pragma once
// A temporary folder of the running test's own, made fresh and empty: tests of one program run in
// parallel processes, and a test's leftovers from an earlier run are not read as its own.
//
//   dir = testing_support::FreshTestFolder("store");   // <temp>/yamakaze-store-<pid>-<test name>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

inline std::filesystem::path FreshTestFolder(std::string_view what) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("yamakaze-" + std::string(what) + "-" + std::to_string(::getpid()) +
                                       "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace testing_support
