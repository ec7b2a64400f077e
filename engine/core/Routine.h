#pragma once
// Routines: C++20 coroutines that belong to a component and are resumed by the world's frame loop.
//
//   engine::Routine SettingWater::Timer(float seconds) {
//       co_await engine::Wait(seconds);   // game seconds; frozen while timeScale is 0
//       ...
//   }
//
// A routine starts running at once, up to its first co_await. It can await a wait in game or real
// time, the next frame, a condition, or another routine (which then runs inside it).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class World;

class Routine {
public:
    struct promise_type;
    using HandleType = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, GameTime, RealTime, Frame, Condition, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;         // GameTime / RealTime: resume once the clock reaches this
        std::uint64_t frame = 0;  // Frame: resume once the frame count passes this
        std::function<bool()> condition;
        HandleType child;  // the nested routine this one is waiting for (owned)
        HandleType parent;
        World* world = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(HandleType::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        ~promise_type() {
            if (child) child.destroy();
        }
    };

    Routine() = default;
    explicit Routine(HandleType h) : handle_(h) {}
    Routine(Routine&& o) noexcept
        : handle_(std::exchange(o.handle_, {})), awaitingParent_(std::exchange(o.awaitingParent_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
            awaitingParent_ = std::exchange(o.awaitingParent_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    /// Gives up ownership of the coroutine frame (the world's routine runner takes it).
    HandleType Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine inside another runs it as a nested step.
    bool await_ready() const noexcept { return !handle_; }
    bool await_suspend(HandleType parent);
    void await_resume();

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    HandleType handle_;
    HandleType awaitingParent_;  // set while a parent waits on this routine
};

/// Awaitable: resume after `seconds` of game time (waits forever while the time scale is 0).
struct Wait {
    float seconds;
    explicit Wait(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const;
    void await_resume() const noexcept {}
};

/// Awaitable: resume after `seconds` of real time, whatever the time scale.
struct WaitRealtime {
    float seconds;
    explicit WaitRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const;
    void await_resume() const noexcept {}
};

/// Awaitable: resume on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const;
    void await_resume() const noexcept {}
};

/// Awaitable: resume on the first frame on which `condition()` is true (checked once per frame).
struct Until {
    std::function<bool()> condition;
    explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::HandleType h);
    void await_resume() const noexcept {}
};

}  // namespace engine
