#pragma once
// Delayed routines: C++20 coroutines resumed by the scene on the main thread.
//
//   eng::Routine Blink(float d) {
//       co_await eng::wait::seconds(d);   // seconds of game time (at least one frame)
//       co_await eng::wait::nextFrame();  // the next frame's routine pass
//       co_await eng::wait::physicsStep();// before the next physics simulation
//       co_await eng::wait::until([&] { return done; }); // checked once per frame
//       co_await Other();                 // runs a child routine to its end
//   }
//   behaviour.startRoutine(Blink(1));
//
// A routine runs at once until its first wait. Waits add up exactly: each counts from the moment it was
// awaited, so `seconds(1)` three times ends on the frame that reaches 3 s after the start.

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

class RoutineScheduler;

enum class WaitKind { None, Seconds, Frame, Physics, Until, Child };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeTime = 0;
        unsigned long long waitFrame = 0;
        std::function<bool()> until;
        RoutineScheduler* scheduler = nullptr;
        std::coroutine_handle<promise_type> parent; // a routine that awaits this one
        std::coroutine_handle<promise_type> child;  // the routine this one awaits

        // Routines alive in the process (started and not yet ended or destroyed), for leak checks.
        static inline std::atomic<long> alive{0};
        promise_type() { ++alive; }
        ~promise_type() { --alive; }
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return bool(h_); }

    // Awaiting a routine runs it as a child; the parent goes on when the child ends.
    bool await_ready() const noexcept { return !h_; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

namespace wait {

struct Seconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct PhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct Until {
    std::function<bool()> done;
    bool await_ready() const { return done(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline Seconds seconds(double s) {
    return {s};
}
inline NextFrame nextFrame() {
    return {};
}
inline PhysicsStep physicsStep() {
    return {};
}
inline Until until(std::function<bool()> done) {
    return {std::move(done)};
}

} // namespace wait
} // namespace eng
