// The bounded crash loop: the save path killed at random moments keeps every write it reported, and
// the loop's checks find a store that loses one or a value changed behind its back.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/save/CrashLoop.h"

namespace {

using savetool::CrashLoopOptions;

TEST(CrashLoopTest, KillsAtRandomMomentsLoseNothingThatWasReportedWritten) {
    CrashLoopOptions options;
    options.rounds = 30;
    options.seed = 7;
    std::ostringstream log;
    const auto r = savetool::RunCrashLoop(options, log);
    EXPECT_TRUE(r.failures.empty()) << log.str();
    EXPECT_EQ(r.rounds, 30);
    EXPECT_GT(r.kills, 20) << "most children are killed while they write";
    EXPECT_GT(r.committedChecked, 0);
    std::cout << "rounds " << r.rounds << ", kills " << r.kills << ", committed writes checked "
              << r.committedChecked << ", failures " << r.failures.size() << '\n';
}

TEST(CrashLoopTest, ItsChecksFindPlantedFaults) {
    struct Case {
        CrashLoopOptions::Fault fault;
        const char* finding;
    };
    for (const Case& c : {Case{CrashLoopOptions::Fault::ReportWithoutWriting, "expected"},
                          Case{CrashLoopOptions::Fault::ChangeAfterKill, "does not verify"}}) {
        SCOPED_TRACE(c.finding);
        CrashLoopOptions options;
        options.rounds = 8;
        options.seed = 3;
        options.maxDelayMs = 100;
        options.fault = c.fault;
        std::ostringstream log;
        const auto r = savetool::RunCrashLoop(options, log);
        ASSERT_FALSE(r.failures.empty());
        EXPECT_NE(log.str().find(c.finding), std::string::npos) << log.str();
    }
}

}  // namespace
