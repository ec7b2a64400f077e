// Every input a fuzzer found a fault with (fuzz/regressions/<target>/<file>) replayed through the same
// entry as the fuzz program, one test per file: each must now run through without a crash, a
// sanitizer report or an exception the loader lets through.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/FuzzEntries.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRegressions = YAMAKAZE_FUZZ_REGRESSIONS_DIR;

struct Input {
    std::string target;
    fs::path file;
};

// Test names and failures show the file, not the bytes of the parameter.
void PrintTo(const Input& input, std::ostream* out) {
    *out << input.file.string();
}

std::vector<Input> Inputs() {
    std::vector<Input> inputs;
    std::error_code ec;
    for (const auto& folder : fs::directory_iterator(kRegressions, ec)) {
        if (!folder.is_directory()) continue;
        for (const auto& file : fs::directory_iterator(folder.path())) {
            if (file.is_regular_file()) inputs.push_back({folder.path().filename().string(), file.path()});
        }
    }
    std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.file < b.file; });
    return inputs;
}

std::string TestName(const testing::TestParamInfo<Input>& info) {
    std::string name = info.param.target + "_" + info.param.file.filename().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

class FuzzRegression : public testing::TestWithParam<Input> {};

TEST_P(FuzzRegression, RunsThroughItsEntry) {
    const Input& input = GetParam();
    const fuzzing::Target* target = fuzzing::FindTarget(input.target);
    ASSERT_NE(target, nullptr) << kRegressions / input.target << " is not named after a fuzz target";
    std::ifstream in(input.file, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << "cannot read " << input.file;
    // The stream buffer's iterator stops at the end without setting the stream's state: the
    // file's own size says whether it was read whole.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::error_code ec;
    ASSERT_EQ(bytes.size(), fs::file_size(input.file, ec)) << "cannot read " << input.file;
    target->entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegression, testing::ValuesIn(Inputs()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzRegression);

TEST(FuzzRegressions, EveryFolderIsNamedAfterATarget) {
    std::error_code ec;
    for (const auto& folder : fs::directory_iterator(kRegressions, ec)) {
        EXPECT_NE(fuzzing::FindTarget(folder.path().filename().string()), nullptr) << folder.path();
    }
    EXPECT_FALSE(ec) << kRegressions << ": " << ec.message();
}

}  // namespace
