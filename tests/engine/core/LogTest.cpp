/*
 * Checks which log messages are dropped as repeats and which errors a test is told about. A sink
 * captures the lines that get through, and a watch collects the errors that no live expectation
 * claims.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

using namespace engine;

namespace {

// Captures every line while it lives.
struct CapturedLog {
    std::vector<std::pair<LogLevel, std::string>> lines;
    CapturedLog() {
        Log::SetSink([this](LogLevel level, std::string_view line) { lines.emplace_back(level, line); });
    }
    // The sink holds a pointer to this object, so it must be removed before the object goes.
    ~CapturedLog() { Log::SetSink({}); }
};

TEST(Log, AOnceMessageIsSaidOncePerFormatUntilTheLogForgets) {
    CapturedLog log;
    // The arguments differ but the format is the same, so only "Prop 0" gets through.
    for (int i = 0; i < 3; ++i)
        Log::WarningOnce("physics on \"{}\" has no effect", "Prop " + std::to_string(i));
    Log::ErrorOnce("physics on \"{}\" has no effect", "Other");  // another level is another message
    Log::InfoOnce("no ad unit");
    Log::InfoOnce("no ad unit");
    Log::ForgetSaid();
    Log::WarningOnce("physics on \"{}\" has no effect", "Prop 9");
    const std::vector<std::pair<LogLevel, std::string>> expected = {
        {LogLevel::Warning, "physics on \"Prop 0\" has no effect"},
        {LogLevel::Error, "physics on \"Other\" has no effect"},
        {LogLevel::Info, "no ad unit"},
        {LogLevel::Warning, "physics on \"Prop 9\" has no effect"},
    };
    EXPECT_EQ(log.lines, expected);
}

TEST(Log, AWatchHearsOnlyTheErrorsNoExpectationTakes) {
    CapturedLog log;
    LogErrorWatch watch;
    {
        const ExpectedLogError broken("broken.json");
        {
            const ExpectedLogError inner("broken.json: bad field");  // the newest match takes it
            Log::Error("{}: bad field", "broken.json");
            EXPECT_EQ(inner.Count(), 1u);
        }
        Log::Error("cannot read broken.json");
        Log::Error("cannot read other.json");
        Log::Warning("a warning about broken.json");  // warnings are never errors
        Log::Warning("another warning");
        // The nested expectation took the "bad field" error although this one matches it too.
        EXPECT_EQ(broken.Count(), 1u);
    }
    // The expectation ended with its scope, so the watch hears this error.
    Log::Error("cannot read broken.json again");
    const std::vector<std::string> expected = {"cannot read other.json", "cannot read broken.json again"};
    EXPECT_EQ(watch.Take(), expected);
    EXPECT_TRUE(watch.Take().empty());
    // Four errors and two warnings: being expected does not hide a line.
    EXPECT_EQ(log.lines.size(), 6u);  // every line still reaches the sink
}

}  // namespace
