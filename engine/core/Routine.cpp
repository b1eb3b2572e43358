/*
 * Keeps coroutine handles in a table of reusable slots and steps them from a set of wait queues.
 * Starting a routine fills a slot and resumes it at once; each co_await then calls back into the
 * scheduler, which files the routine's id under that kind of wait. A frame resumes waiters of
 * ended routines first, then game-time waits, unscaled waits, one-frame waits and conditions,
 * while end-of-frame waits have their own pass. Queues hold ids, not handles, so an entry left
 * behind by an ended routine fails the look-up and is dropped.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <exception>

namespace engine {

// Frame times are sums of 1/fps steps; a wait of 3 s at 60 fps is over after 180
// frames even though the sum is a hair short of 3.
constexpr double kTimeEpsilon = 1e-7;

void Routine::promise_type::unhandled_exception() {
    // Exceptions never cross the frame loop; a throwing routine is a programmer error.
    std::fputs("routine threw an exception\n", stderr);
    std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (h_) h_.destroy();
        h_ = other.h_;
        other.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const { h.promise().scheduler->waitGame(h.promise().id, seconds); }
void WaitUnscaledSeconds::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->waitUnscaled(h.promise().id, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const { h.promise().scheduler->waitNextFrame(h.promise().id); }
void EndOfFrame::await_suspend(Routine::Handle h) const { h.promise().scheduler->waitEndOfFrame(h.promise().id); }
void WaitUntil::await_suspend(Routine::Handle h) {
    h.promise().scheduler->waitUntil(h.promise().id, std::move(condition));
}
bool WaitForRoutine::await_suspend(Routine::Handle h) const {
    return h.promise().scheduler->waitFor(h.promise().id, routine);
}

Scheduler::~Scheduler() {
    for (auto& r : records_)
        if (r.used && r.handle) r.handle.destroy();
}

// The generation tells uses of one slot apart: once slot 4 is reused as generation 2, an old id
// {4, 1} finds nothing. The pointer is good only until records_ grows, which any start() can
// cause.
Scheduler::Record* Scheduler::find(RoutineId id) {
    if (id.index >= records_.size()) return nullptr;
    Record& r = records_[id.index];
    return r.used && r.generation == id.generation ? &r : nullptr;
}

const Scheduler::Record* Scheduler::find(RoutineId id) const {
    return const_cast<Scheduler*>(this)->find(id);
}

RoutineId Scheduler::start(Component* owner, Routine routine, std::string tag) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[index];
    r.handle = h;
    r.owner = owner;
    r.ownerLife = owner ? owner->liveness() : nullptr;
    r.tag = std::move(tag);
    r.waiters.clear();
    r.used = true;
    r.running = false;
    r.cancelled = false;
    // Raised at each use of the slot, so ids from its earlier uses stop matching. The first use
    // gives 1.
    r.generation++;
    RoutineId id{index, r.generation};
    // The awaitables read both promise fields at the first co_await, so they must be set before
    // the routine is resumed.
    h.promise().scheduler = this;
    h.promise().id = id;
    ++live_;
    if (owner) {
        // Ended routines leave the owner's list in batches: pruning when the list has
        // doubled since the last pruning keeps a start O(1) on average.
        auto& owned = owner->routines_;
        // With 10 live ids left after pruning, the next pruning comes at 20 entries; with 3 left
        // it comes at 16.
        if (owned.size() >= owner->routinesPruneAt_) {
            std::erase_if(owned, [this](RoutineId o) { return !find(o); });
            owner->routinesPruneAt_ = std::max<size_t>(16, 2 * owned.size());
        }
        // Listed before the first resume, so that a routine which stops its owner's routines
        // during that first stretch is found too.
        owned.push_back(id);
    }
    // A routine without any wait ends inside this call, and the returned id then already reads as
    // ended.
    resume(id);
    return id;
}

void Scheduler::resume(RoutineId id) {
    Record* r = find(id);
    if (!r || r->cancelled) return;
    // Catches an owner that died while the routine was waiting. The shared liveness record is read
    // instead of the owner pointer, which may dangle by now.
    if (r->ownerLife && !r->ownerLife->alive) {
        finish(id);
        return;
    }
    r->running = true;
    Routine::Handle h = r->handle;
    h.resume();
    // The record vector may have grown while the routine ran.
    r = find(id);
    if (!r) return;
    r->running = false;
    // A done coroutine stays suspended at its final suspend point, so its frame must be destroyed
    // here. One that was cancelled while running has now reached a wait and is destroyed there;
    // the queue entry it just made goes stale.
    if (h.done() || r->cancelled) finish(id);
}

void Scheduler::finish(RoutineId id) {
    Record* r = find(id);
    if (!r) return;
    if (r->handle) r->handle.destroy();
    r->handle = {};
    r->used = false;
    r->ownerLife.reset();
    r->owner = nullptr;
    r->tag.clear();
    // Waiters are only queued here, so ending a routine does not resume others from inside the
    // call. drainReady() resumes them later.
    for (RoutineId w : r->waiters) ready_.push_back(w);
    r->waiters.clear();
    free_.push_back(id.index);
    --live_;
}

void Scheduler::stop(RoutineId id) {
    Record* r = find(id);
    if (!r) return;
    // A coroutine may not be destroyed while it executes, so it is flagged here and resume()
    // finishes it once it suspends.
    if (r->running) {
        r->cancelled = true;
        return;
    }
    finish(id);
}

void Scheduler::stopOwnedBy(const Component* owner) {
    // The list is taken out first, so destructors run by stop() cannot change it during the walk.
    auto ids = std::move(const_cast<Component*>(owner)->routines_);
    const_cast<Component*>(owner)->routines_.clear();
    for (RoutineId id : ids) {
        Record* r = find(id);
        if (r && r->owner == owner) stop(id);
    }
}

void Scheduler::stopTagged(const Component* owner, std::string_view tag) {
    for (RoutineId id : owner->routines_) {
        Record* r = find(id);
        if (r && r->owner == owner && !r->cancelled && r->tag == tag) stop(id);
    }
}

// A cancelled routine counts as ended even while it still runs on to its next wait.
bool Scheduler::isRunning(RoutineId id) const {
    const Record* r = find(id);
    return r && !r->cancelled;
}

bool Scheduler::hasTagged(const Component* owner, std::string_view tag) const {
    for (RoutineId id : owner->routines_) {
        const Record* r = find(id);
        if (r && r->owner == owner && !r->cancelled && r->tag == tag) return true;
    }
    return false;
}

void Scheduler::waitGame(RoutineId id, double seconds) {
    if (Record* r = find(id)) r->waitFrame = *clock_.frame;
    // The deadline is absolute: 3 s begun at time 10 is due at 13. Equal deadlines are resumed in
    // the order their waits began, by seq_.
    timedGame_.push({*clock_.gameTime + seconds, seq_++, id});
}

void Scheduler::waitUnscaled(RoutineId id, double seconds) {
    if (Record* r = find(id)) r->waitFrame = *clock_.frame;
    timedUnscaled_.push({*clock_.unscaledTime + seconds, seq_++, id});
}

void Scheduler::waitNextFrame(RoutineId id) {
    if (Record* r = find(id)) r->waitFrame = *clock_.frame;
    nextFrame_.push_back(id);
}

// No start frame is recorded, because this wait may end in the frame it began.
void Scheduler::waitEndOfFrame(RoutineId id) { endOfFrame_.push_back(id); }

void Scheduler::waitUntil(RoutineId id, std::function<bool()> condition) {
    if (Record* r = find(id)) r->waitFrame = *clock_.frame;
    conditions_.emplace_back(id, std::move(condition));
}

bool Scheduler::waitFor(RoutineId id, RoutineId target) {
    Record* t = find(target);
    // Refusing makes the coroutine go on at once. A routine waiting for itself would never be
    // resumed.
    if (!t || t->cancelled || target == id) return false;
    t->waiters.push_back(id);
    return true;
}

void Scheduler::runTimed(TimedQueue& queue, double now) {
    const uint64_t frame = *clock_.frame;
    deferred_.clear();
    while (!queue.empty() && queue.top().at <= now + kTimeEpsilon) {
        Timed t = queue.top();
        queue.pop();
        Record* r = find(t.id);
        if (!r || r->cancelled) continue;
        // A wait of 0 s begun in frame 7 is already due but is set aside until frame 8. It goes
        // back into the queue only after the loop, which would otherwise keep popping it.
        if (r->waitFrame == frame) {
            deferred_.push_back(t);  // began this frame: never over in the same frame
            continue;
        }
        resume(t.id);
        drainReady();
    }
    for (const Timed& t : deferred_) queue.push(t);
}

void Scheduler::runList(std::vector<RoutineId>& list) {
    std::vector<RoutineId> now;
    // Swapped out so that waits added by the resumed routines land in the emptied list and are
    // left for the next pass.
    now.swap(list);
    for (RoutineId id : now) {
        resume(id);
        drainReady();
    }
}

void Scheduler::drainReady() {
    // Repeats because a resumed waiter may end and release its own waiters; a whole chain unwinds
    // in one call.
    while (!ready_.empty()) {
        std::vector<RoutineId> batch;
        batch.swap(ready_);
        for (RoutineId id : batch) resume(id);
    }
}

void Scheduler::runFrame() {
    const uint64_t frame = *clock_.frame;
    drainReady();
    runTimed(timedGame_, *clock_.gameTime);
    runTimed(timedUnscaled_, *clock_.unscaledTime);

    // One-frame waits that began before this frame.
    std::vector<RoutineId> due, later;
    for (RoutineId id : nextFrame_) {
        const Record* r = find(id);
        if (!r) continue;
        (r->waitFrame == frame ? later : due).push_back(id);
    }
    // Stored before any due routine is resumed, since those may append new one-frame waits to it.
    nextFrame_ = std::move(later);
    for (RoutineId id : due) {
        resume(id);
        drainReady();
    }

    if (!conditions_.empty()) {
        // Conditions and resumed routines may add new waits, so the walk uses a moved-out list.
        // Entries not yet met are put back with their condition.
        auto waiting = std::move(conditions_);
        conditions_.clear();
        for (auto& [id, condition] : waiting) {
            const Record* r = find(id);
            if (!r || r->cancelled) continue;
            if (r->waitFrame != frame && condition()) {
                resume(id);
                drainReady();
            } else {
                conditions_.emplace_back(id, std::move(condition));
            }
        }
    }
}

void Scheduler::runEndOfFrame() { runList(endOfFrame_); }

}  // namespace engine
