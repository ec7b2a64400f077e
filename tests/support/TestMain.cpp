#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {
// Each test hears the log's "once" messages afresh, whatever ran before it.
class ForgetLoggedOnce : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { engine::Log::ForgetSaid(); }
};
}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ForgetLoggedOnce);
    return RUN_ALL_TESTS();
}
