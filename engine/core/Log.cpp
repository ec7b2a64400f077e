/*
 * Routes each line to the installed sink or standard error, after offering errors to the live
 * expectations and watches. An error is counted by one matching expectation; without a match,
 * every watch stores its own copy. Watches and expectations list themselves by address when built
 * and leave when destroyed, so the shared lists point only at living objects.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace engine {
namespace {
// Lines may come from the audio thread too, so everything the log keeps is behind one lock. The sink
// itself is called outside it, so a sink may log.
struct LogState {
    std::mutex mutex;
    Log::Sink sink;
    std::set<std::pair<LogLevel, std::string>> said;
    std::vector<LogErrorWatch*> watches;
    std::vector<ExpectedLogError*> expected;
};

LogState& State() {
    // Built on the first call, so code that logs during static initialisation finds it ready
    // whatever the order of files.
    static LogState state;
    return state;
}
}  // namespace

void Log::SetSink(Sink sink) {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    state.sink = std::move(sink);
}

void Log::Write(LogLevel level, std::string_view line) {
    LogState& state = State();
    Sink sink;
    {
        const std::lock_guard lock(state.mutex);
        if (level == LogLevel::Error) {
            // The newest expectation that matches takes it; otherwise every watch hears of it.
            const auto match = std::find_if(state.expected.rbegin(), state.expected.rend(), [&](auto* e) {
                return line.find(e->substring_) != std::string_view::npos;
            });
            // Only one expectation counts an error: with "cannot" built first and "cannot read"
            // second, the line "cannot read a.json" raises just the second count.
            if (match != state.expected.rend()) {
                ++(*match)->count_;
            } else {
                for (LogErrorWatch* watch : state.watches) watch->errors_.emplace_back(line);
            }
        }
        // The copy keeps the callable alive if SetSink replaces it during the call; the old sink
        // may thus still get a line just after the change.
        sink = state.sink;
    }
    if (sink) {
        sink(level, line);
        return;
    }
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // A string_view need not end in a zero, so the precision tells fprintf where to stop.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

bool Log::FirstTime(LogLevel level, fmt::string_view format) {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    // The level is part of the key, so one format can be said once as a warning and once as an
    // error.
    return state.said.emplace(level, std::string(format.data(), format.size())).second;
}

void Log::ForgetSaid() {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    state.said.clear();
}

LogErrorWatch::LogErrorWatch() {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    state.watches.push_back(this);
}

LogErrorWatch::~LogErrorWatch() {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    // Taking the lock first lets a Write on another thread finish appending before errors_ is
    // destroyed.
    std::erase(state.watches, this);
}

std::vector<std::string> LogErrorWatch::Take() {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    return std::exchange(errors_, {});
}

ExpectedLogError::ExpectedLogError(std::string substring) : substring_(std::move(substring)) {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    state.expected.push_back(this);
}

ExpectedLogError::~ExpectedLogError() {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    std::erase(state.expected, this);
}

std::size_t ExpectedLogError::Count() const {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    return count_;
}

}  // namespace engine
