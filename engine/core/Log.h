#pragma once
// The engine's log: one line per message, to standard error unless a sink is installed.
//
// Errors can be watched (the headless harness fails its run on an error nobody expected) and
// expected (a test that provokes one on purpose says so):
//
//   engine::ExpectedLogError expected("cannot read");   // while alive, matching errors are expected
//   ...
//   EXPECT_EQ(expected.Count(), 1);
#include <fmt/format.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// Replaces where lines go (tests capture them); an empty sink restores standard error.
    static void SetSink(Sink sink);
    static void Write(LogLevel level, std::string_view line);

    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(args)...));
    }
    template <class... A>
    static void Warning(fmt::format_string<A...> f, A&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(args)...));
    }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(args)...));
    }

    /// Said once until `ForgetSaid`: the key is the message's format string, so a message about
    /// the first of many objects stands for them all.
    template <class... A>
    static void InfoOnce(fmt::format_string<A...> f, A&&... args) {
        if (FirstTime(LogLevel::Info, static_cast<fmt::string_view>(f))) Info(f, std::forward<A>(args)...);
    }
    template <class... A>
    static void WarningOnce(fmt::format_string<A...> f, A&&... args) {
        if (FirstTime(LogLevel::Warning, static_cast<fmt::string_view>(f)))
            Warning(f, std::forward<A>(args)...);
    }
    template <class... A>
    static void ErrorOnce(fmt::format_string<A...> f, A&&... args) {
        if (FirstTime(LogLevel::Error, static_cast<fmt::string_view>(f))) Error(f, std::forward<A>(args)...);
    }
    /// Lets every "once" message be said again (a new headless run, a new test).
    static void ForgetSaid();

private:
    static bool FirstTime(LogLevel level, fmt::string_view format);
};

/// Collects the errors logged while it lives that no `ExpectedLogError` matched.
class LogErrorWatch {
public:
    LogErrorWatch();
    ~LogErrorWatch();
    LogErrorWatch(const LogErrorWatch&) = delete;
    LogErrorWatch& operator=(const LogErrorWatch&) = delete;

    /// The unexpected errors since the last call, oldest first.
    std::vector<std::string> Take();

private:
    friend class Log;
    std::vector<std::string> errors_;
};

/// While it lives, logged errors containing `substring` are expected: no watch sees them.
class ExpectedLogError {
public:
    explicit ExpectedLogError(std::string substring);
    ~ExpectedLogError();
    ExpectedLogError(const ExpectedLogError&) = delete;
    ExpectedLogError& operator=(const ExpectedLogError&) = delete;

    /// How many errors it matched so far.
    std::size_t Count() const;

private:
    friend class Log;
    std::string substring_;
    std::size_t count_ = 0;
};

}  // namespace engine
