#pragma once
// Timed routines: C++20 coroutines owned by a component and stepped by the engine.
//
// A routine runs up to its first wait inside the call that starts it. Every wait
// names its clock:
//   co_await WaitSeconds{s};          game time (stops while the time scale is 0)
//   co_await WaitUnscaledSeconds{s};  unscaled time
//   co_await NextFrame{};             the routine phase of the next frame
//   co_await EndOfFrame{};            the end of this frame (after rendering)
//   co_await WaitUntil{fn};           checked once per frame from the next frame on
//   co_await WaitForRoutine{id};      until that routine has ended (or was stopped)
// A wait of one frame or of seconds is never over in the frame it began. A routine
// ends when its owner's object is destroyed or deactivated; its frame is then
// destroyed and it is never resumed again.
//
// Pass state as coroutine parameters (they are copied into the frame); a capturing
// lambda that is itself a coroutine reads its captures after the lambda is gone.
// Make a WaitUntil before awaiting it (`WaitUntil ready{fn}; co_await ready;`): a
// lambda inside a co_await expression has caused double frees on g++ 12.
#include "engine/core/Handle.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <vector>

namespace engine {

class Component;
class Scheduler;

// Identifies a started routine; stays valid (and reads as ended) after it ends.
struct RoutineId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return index != UINT32_MAX; }
    bool operator==(const RoutineId&) const = default;
};

class Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        RoutineId id;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& other) noexcept : h_(other.h_) { other.h_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine to the scheduler.
    Handle release() { auto h = h_; h_ = {}; return h; }

private:
    Handle h_;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUnscaledSeconds {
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

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct WaitForRoutine {
    RoutineId routine;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) const;  // false: already ended, go on at once
    void await_resume() const noexcept {}
};

// Owns every started routine and the queues they wait in. Driven by the engine:
// runFrame() in the routine phase, runEndOfFrame() after rendering.
class Scheduler {
public:
    struct Clock {
        const double* gameTime;
        const double* unscaledTime;
        const uint64_t* frame;
    };
    explicit Scheduler(Clock clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;

    // Starts `routine` for `owner` and runs it up to its first wait. `tag` names a
    // delayed call so that it can be cancelled by name.
    RoutineId start(Component* owner, Routine routine, std::string tag = {});
    // Stops a routine. A routine that stops itself runs on to its next wait and is
    // then destroyed without being resumed.
    void stop(RoutineId id);
    void stopOwnedBy(const Component* owner);
    void stopTagged(const Component* owner, std::string_view tag);
    bool isRunning(RoutineId id) const;
    bool hasTagged(const Component* owner, std::string_view tag) const;
    size_t count() const { return live_; }

    void runFrame();
    void runEndOfFrame();

    // Used by the awaitables.
    void waitGame(RoutineId id, double seconds);
    void waitUnscaled(RoutineId id, double seconds);
    void waitNextFrame(RoutineId id);
    void waitEndOfFrame(RoutineId id);
    void waitUntil(RoutineId id, std::function<bool()> condition);
    bool waitFor(RoutineId id, RoutineId target);

private:
    struct Record {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::shared_ptr<const Liveness> ownerLife;
        std::string tag;
        std::vector<RoutineId> waiters;
        uint64_t waitFrame = 0;  // frame in which the current wait began
        uint32_t generation = 0;
        bool used = false;
        bool running = false;
        bool cancelled = false;
    };
    struct Timed {
        double at;
        uint64_t seq;
        RoutineId id;
        bool operator>(const Timed& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    using TimedQueue = std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>>;

    Record* find(RoutineId id);
    const Record* find(RoutineId id) const;
    void resume(RoutineId id);
    void finish(RoutineId id);
    void runTimed(TimedQueue& queue, double now);
    void runList(std::vector<RoutineId>& list);
    void drainReady();

    Clock clock_;
    std::vector<Record> records_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
    uint64_t seq_ = 0;
    TimedQueue timedGame_;
    TimedQueue timedUnscaled_;
    std::vector<RoutineId> nextFrame_;
    std::vector<RoutineId> endOfFrame_;
    std::vector<std::pair<RoutineId, std::function<bool()>>> conditions_;
    std::vector<RoutineId> ready_;
    std::vector<Timed> deferred_;
};

}  // namespace engine
