/*
 * Implements what a component does for itself by passing it on to the engine its object belongs
 * to: reports go to the log, routines and delayed calls to the scheduler, changes of the enabled
 * flag to the lifecycle lists. Named calls are first looked up in the registered class info, so an
 * unknown name or an unsuitable argument ends in a logged error and false. Most of this needs the
 * component to be attached to an object, since engine() and scene() go through object_ unchecked.
 */
#include "engine/core/Component.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace engine {

Component::Component() : life_(std::make_shared<Liveness>()) {}

// Handles share this flag and can outlive the component, so clearing it is how they learn that
// their pointer is dead.
Component::~Component() { life_->alive = false; }

// ListenerSlot<L>() keeps the result in a static, so each interface takes one number for the whole
// process. With kListenerKinds at 4, slots 0 to 3 are given out and a fifth interface throws.
int Component::NewListenerSlot() {
    static std::atomic<int> next{0};
    const int slot = next++;
    if (slot >= kListenerKinds) throw std::logic_error("more listener interfaces than Component::kListenerKinds");
    return slot;
}

Engine& Component::engine() const { return object_->engine(); }
Scene& Component::scene() const { return object_->scene(); }

const std::string& Component::className() const {
    static const std::string none;
    return info_ ? info_->name : none;
}

std::string Component::reportLine(std::string_view message) const {
    const std::string& cls = className();
    // "has no method" gets a space after the class name, ".speed" joins it directly. With no class
    // name the space is dropped too, as the format already put one after the colon.
    const char* join = message.starts_with('.') || message.starts_with(':') || cls.empty() ? "" : " ";
    return fmt::format("{}: {}{}{}", object_ ? object_->path() : std::string("(no object)"), cls, join, message);
}

void Component::reportError(std::string_view message) const { engine().log().error(reportLine(message)); }

// Compares the whole text, so a message with a changing number in it is logged, and kept, once per
// value.
void Component::reportErrorOnce(std::string_view message) const {
    if (std::find(reportedOnce_.begin(), reportedOnce_.end(), message) != reportedOnce_.end()) return;
    reportedOnce_.emplace_back(message);
    reportError(message);
}

void Component::reportWarning(std::string_view message) const { engine().log().warning(reportLine(message)); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInTree() && !destroyed_; }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is kept even when nothing is announced.
    if (!object_ || !object_->activeInTree()) return;
    if (on)
        engine().componentActivated(*this);
    else
        engine().componentDeactivated(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    if (!object_) return {};  // not attached: no engine to step it
    if (!object_->activeInTree()) {
        // Like a routine of an inactive object: it would never be stepped.
        reportError("starts no routine: its object is inactive");
        return {};
    }
    return engine().scheduler().start(this, std::move(routine));
}

void StartNamedRoutine(Component& c, Routine routine) { c.startRoutine(std::move(routine)); }

void Component::stopRoutine(RoutineId id) { engine().scheduler().stop(id); }
void Component::stopAllRoutines() { engine().scheduler().stopOwnedBy(this); }
bool Component::isRoutineRunning(RoutineId id) const { return engine().scheduler().isRunning(id); }

namespace {
// With delay 2 and period 0.5 it waits 2, calls, then waits 0.5 before each further call;
// callLater's period of -1 ends it after the first. `method` points into the class's method list,
// which must not change while a call is pending.
Routine DelayedCall(Component* self, const MethodInfo* method, double delay, double period) {
    co_await WaitSeconds{delay};
    while (true) {
        method->call(*self, Arg{});
        if (period < 0) co_return;
        co_await WaitSeconds{period};
    }
}
}  // namespace

static const MethodInfo* CallableMethod(Component& c, std::string_view name) {
    const ClassInfo* info = c.classInfo();
    const MethodInfo* m = info ? info->method(name) : nullptr;
    if (!m) {
        c.reportErrorf("has no method \"{}\" to call", name);
        return nullptr;
    }
    if (m->arg != ArgKindOf<void>) {
        c.reportErrorf(".{} takes {}; a delayed call passes none", name, ArgKindName(m->arg));
        return nullptr;
    }
    return m;
}

bool Component::callLater(std::string_view method, double delay) { return callRepeating(method, delay, -1); }

bool Component::callRepeating(std::string_view method, double delay, double period) {
    const MethodInfo* m = CallableMethod(*this, method);
    if (!m) return false;
    if (!object_->activeInTree()) {
        reportErrorf("starts no delayed call {}: its object is inactive", method);
        return false;
    }
    // The method name is the tag by which cancelCall and isCallPending find this routine.
    engine().scheduler().start(this, DelayedCall(this, m, delay, period), std::string(method));
    return true;
}

void Component::cancelCall(std::string_view method) { engine().scheduler().stopTagged(this, method); }

// Stops by tag, one registered method at a time; startRoutine passes no tag.
void Component::cancelAllCalls() {
    if (info_)
        for (auto& m : info_->methods) engine().scheduler().stopTagged(this, m.name);
}

bool Component::isCallPending(std::string_view method) const { return engine().scheduler().hasTagged(this, method); }

// Runs at once, whether or not the component is active, and the argument kind must match exactly:
// nothing is converted.
bool Component::callMethod(std::string_view method, const Arg& arg) {
    const MethodInfo* m = info_ ? info_->method(method) : nullptr;
    if (!m) {
        reportErrorf("has no method \"{}\"", method);
        return false;
    }
    const ArgKind given = KindOf(arg);
    if (given != m->arg) {
        reportErrorf(".{} takes {}, given {}", method, ArgKindName(m->arg), ArgKindName(given));
        return false;
    }
    m->call(*this, arg);
    return true;
}

}  // namespace engine
