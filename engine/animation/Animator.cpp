/*
 * Plays a controller's states on an object and its children: parameters are kept as floats in
 * values_, update moves the clocks, checkTransitions picks the next state and applyPose writes the
 * blended transforms. current_ and next_ index the controller's states, -1 meaning none, and next_
 * is set just while a fade runs. setController has to come first, as it sizes values_ and damping_
 * to match the controller's parameters; onEnabled calls it for a controller that was assigned as a
 * plain field.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/Animators.h"
#include "engine/json/Json.h"
#include "engine/core/Engine.h"
#include "engine/core/LoadContext.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

// An empty return means success; otherwise the text says what was expected in the file. A null
// value is valid and leaves the animator without a controller.
std::string ReadValue(const Json& j, std::shared_ptr<const AnimatorController>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return {};
    }
    if (!j.is_string()) return "the path of an animator controller file under assets/";
    std::string error;
    out = ctx.engine().service<Animators>().controller(j.get<std::string>(), error);
    return out ? std::string() : "an animator controller file that loads (" + error + ")";
}

void Animator::Describe(ClassBuilder<Animator>& c) {
    c.field("controller", &Animator::controller).field("speed", &Animator::speed);
}

void Animator::onCreate() { engine().service<Animators>().add(*this); }

void Animator::onEnabled() {
    // The test on current_ limits this to an animator that has not started, so enabling it again
    // does not reset its state and parameters.
    if (controller && current_ < 0) setController(controller);
}

// Taking the pointer by value lets onEnabled pass the member itself: the copy keeps the controller
// alive while the member is overwritten.
void Animator::setController(std::shared_ptr<const AnimatorController> c) {
    controller = std::move(c);
    // With current_ at -1, switchTo below sees a change and traces the start even when the new
    // default state has the old index.
    current_ = next_ = -1;
    // The cached objects belong to the old controller's paths and are looked up again on demand.
    targets_.clear();
    values_.clear();
    damping_.clear();
    if (!controller) return;
    for (auto& p : controller->parameters) values_.push_back(p.defaultValue);
    damping_.assign(values_.size(), 0.0f);
    switchTo(controller->defaultState, 0);
    applyPose();
}

// Compares the full message, so the same missing name is logged again if the controller's file in
// the text differs. The list is mutable because the const getters report too.
void Animator::reportOnce(const std::string& what) const {
    if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return;
    reported_.push_back(what);
    engine().log().errorf("{}: Animator: {}", object().path(), what);
}

// ---- Parameters ----

int Animator::parameter(std::string_view name, ParameterType type) const {
    // Indexed by the value of ParameterType, so the order here must follow that enum.
    static constexpr const char* kTypeNames[] = {"integer", "float", "bool", "trigger"};
    if (!controller) {
        reportOnce("no controller, so no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    // A parameter of another type counts as missing: setFloat on an integer parameter logs and
    // changes nothing.
    const int i = controller->parameterIndex(name);
    if (i < 0 || controller->parameters[static_cast<size_t>(i)].type != type) {
        reportOnce(fmt::format("{} has no {} parameter \"{}\"", controller->file, kTypeNames[static_cast<int>(type)],
                               name));
        return -1;
    }
    return i;
}

void Animator::setInteger(std::string_view name, int value) {
    if (int i = parameter(name, ParameterType::Int); i >= 0) values_[static_cast<size_t>(i)] = static_cast<float>(value);
}

void Animator::setFloat(std::string_view name, float value) {
    if (int i = parameter(name, ParameterType::Float); i >= 0) {
        values_[static_cast<size_t>(i)] = value;
        // A direct set also stops the spring, or the next damped call would carry on with the old
        // velocity.
        damping_[static_cast<size_t>(i)] = 0;
    }
}

void Animator::setFloat(std::string_view name, float target, float dampTime, float deltaTime) {
    const int i = parameter(name, ParameterType::Float);
    if (i < 0) return;
    float& value = values_[static_cast<size_t>(i)];
    float& velocity = damping_[static_cast<size_t>(i)];
    // Written as a negation so that NaN is caught along with zero and negative times, before the
    // division below.
    if (!(dampTime > 0)) {
        value = target;
        velocity = 0;
        return;
    }
    // A critically damped spring, integrated exactly enough for any frame time.
    const float omega = 2.0f / dampTime;
    const float x = omega * std::max(deltaTime, 0.0f);
    // Approximates exp(-x) by a fraction that stays between 0 and 1 for x of 0 or more, so long
    // frames do not make the spring blow up. Going from 0 to 1 at rest with dampTime 0.5 and
    // deltaTime 0.1: omega is 4, x is 0.4, decay about 0.670, temp -0.4, and the value becomes 1 -
    // 1.4 * 0.670, about 0.06, with a velocity of about 1.07.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = value - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float next = target + (change + temp) * decay;
    if ((target - value > 0) == (next > target)) {  // never past the target
        next = target;
        velocity = 0;
    }
    value = next;
}

void Animator::setBool(std::string_view name, bool value) {
    if (int i = parameter(name, ParameterType::Bool); i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

void Animator::setTrigger(std::string_view name) {
    if (int i = parameter(name, ParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 1;
}

void Animator::resetTrigger(std::string_view name) {
    if (int i = parameter(name, ParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 0;
}

int Animator::getInteger(std::string_view name) const {
    const int i = parameter(name, ParameterType::Int);
    return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}

float Animator::getFloat(std::string_view name) const {
    const int i = parameter(name, ParameterType::Float);
    return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}

bool Animator::getBool(std::string_view name) const {
    const int i = parameter(name, ParameterType::Bool);
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

// ---- States ----

void Animator::crossFadeInFixedTime(std::string_view name, float seconds) {
    if (!controller) return reportOnce("no controller, so no state \"" + std::string(name) + "\"");
    const int target = controller->stateIndex(name);
    if (target < 0) return reportOnce(fmt::format("{} has no state \"{}\"", controller->file, name));
    // Finishes the running fade at once, so the new one starts from the state that was being faded
    // to, at the time it had reached. The pose follows at the next update.
    if (next_ >= 0) switchTo(next_, nextTime_);
    startFade(target, seconds, 0);
}

void Animator::crossFadeInFixedTime(int stateHash, float seconds) {
    const int target = controller ? controller->stateIndex(stateHash) : -1;
    if (target < 0) {
        if (!controller) return reportOnce(fmt::format("no controller, so no state of hash {}", stateHash));
        return reportOnce(fmt::format("{} has no state of hash {}", controller->file, stateHash));
    }
    // Goes through the name so that both overloads share one path; names are unique within a
    // controller read from JSON, so the second lookup finds the same state.
    crossFadeInFixedTime(controller->states[static_cast<size_t>(target)].name, seconds);
}

const std::string& Animator::currentStateName() const {
    // The return is a reference, so the "no state" case needs a string that outlives the call.
    static const std::string none;
    return current_ >= 0 ? state(current_)->name : none;
}

int Animator::currentStateHash() const { return current_ >= 0 ? state(current_)->hash : 0; }

float Animator::normalizedTime() const { return current_ >= 0 ? time_ / state(current_)->length : 0.0f; }

const std::string& Animator::nextStateName() const {
    static const std::string none;
    return next_ >= 0 ? state(next_)->name : none;
}

// Keeps fade_ above 0 whenever next_ is set, which applyPose relies on when it divides by it. The
// current state goes on playing during the fade.
void Animator::startFade(int target, float duration, float startTime) {
    if (!(duration > 0)) return switchTo(target, startTime);
    next_ = target;
    nextTime_ = startTime;
    fade_ = duration;
    fadeElapsed_ = 0;
}

// Makes a state current and ends any fade. Restarting the state that is already current resets its
// time without a trace entry.
void Animator::switchTo(int target, float time) {
    const bool changed = target != current_;
    current_ = target;
    time_ = time;
    next_ = -1;
    if (changed)
        engine().trace({{"kind", "animator"}, {"path", object().path()}, {"state", state(current_)->name}});
}

// All conditions must hold, and a transition with neither conditions nor exit time holds at once.
// Looping states count on past 1, so an exit time of 0.9 stays satisfied from the first pass
// onwards, and 1.5 means halfway through the second.
bool Animator::holds(const AnimatorTransition& t) const {
    if (t.exitTime && normalizedTime() < *t.exitTime) return false;
    for (const TransitionCondition& c : t.conditions) {
        // Bools and triggers are stored as 0 or 1, so comparing with 0 is enough for them.
        const float v = values_[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.op) {
            case ConditionOp::IsTrue:
            case ConditionOp::Triggered: ok = v != 0; break;
            case ConditionOp::IsFalse: ok = v == 0; break;
            case ConditionOp::Greater: ok = v > c.value; break;
            case ConditionOp::Less: ok = v < c.value; break;
            case ConditionOp::Equals: ok = v == c.value; break;
            case ConditionOp::NotEquals: ok = v != c.value; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::checkTransitions() {
    // The first match in list order wins, so order is priority. A negative `from` matches any
    // current state except the target itself, which would otherwise restart every frame while its
    // conditions hold.
    for (const AnimatorTransition& t : controller->transitions) {
        if (t.from != current_ && !(t.from < 0 && t.to != current_)) continue;
        if (!holds(t)) continue;
        // Triggers are used up by the transition taken; those named by transitions that failed
        // stay set.
        for (const TransitionCondition& c : t.conditions)
            if (c.op == ConditionOp::Triggered) values_[static_cast<size_t>(c.parameter)] = 0;
        return startFade(t.to, t.duration, 0);
    }
    const AnimatorState& s = *state(current_);
    // The time past the end carries over so that chained states keep pace: at 1.02 s in a state of
    // 1 s, the next starts at 0.02 s. The small tolerance absorbs rounding, and max keeps a
    // slightly early end from giving a negative start.
    if (s.next >= 0 && time_ + 1e-5f >= s.length) startFade(s.next, s.nextFade, std::max(time_ - s.length, 0.0f));
}

void Animator::update(float dt) {
    if (!controller || current_ < 0) return;
    // Fades use the scaled time too: at speed 2 a fade of 1 second takes half a second.
    dt *= speed;
    time_ += dt;
    if (next_ >= 0) {
        nextTime_ += dt;
        fadeElapsed_ += dt;
        // A hair's rounding of summed frame times must not cost a whole frame.
        if (fadeElapsed_ + 1e-5f >= fade_) switchTo(next_, nextTime_);
    }
    // Transitions wait while a fade runs, but are checked in the same frame in which it ends. At
    // most one is taken per update.
    if (next_ < 0) checkTransitions();
    applyPose();
}

// ---- Pose ----

SceneObject* Animator::target(const std::string& path) {
    // Looks up path once and then reuses its handle; if that handle no longer gives an object, the
    // path is searched again and the entry renewed. "." is the animator's own object.
    auto it = std::find_if(targets_.begin(), targets_.end(), [&](const Target& t) { return t.path == path; });
    if (it != targets_.end() && it->object) return it->object.get();
    SceneObject* o = path == "." ? &object() : object().findPath(path);
    if (!o) {
        reportOnce(fmt::format("no child object \"{}\" for {}", path, controller->file));
        return nullptr;
    }
    if (it == targets_.end())
        targets_.push_back({path, o->handle()});
    else
        it->object = o->handle();
    return o;
}

namespace {

template <class T, class Mix>
T Sample(const std::vector<Key<T>>& keys, float t, Mix mix) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key<T>& k) { return v < k.time; });
    auto lo = hi - 1;
    return mix(lo->value, hi->value, (t - lo->time) / (hi->time - lo->time));
}

Vec3 Lerp(Vec3 a, Vec3 b, float w) { return glm::mix(a, b, w); }
Quat Slerp(Quat a, Quat b, float w) { return glm::slerp(a, b, w); }

// The local time within a state: wrapped when it loops, held at the end otherwise.
float LocalTime(const AnimatorState& s, float t) { return s.loop ? std::fmod(t, s.length) : std::min(t, s.length); }

struct PoseValue {
    const PoseTrack* track = nullptr;
    float time = 0;
};

// One part of an object's local transform: from the current state's keys (or what
// the object has now), towards the faded-to state's keys by `w`.
template <class T, class Mix>
T Blend(T now, const std::vector<Key<T>>* from, float tf, const std::vector<Key<T>>* to, float tt, float w, Mix mix) {
    // A part that neither state keys keeps its present value; one that the faded-to state lacks
    // holds the value of the current state.
    const T a = from && !from->empty() ? Sample(*from, tf, mix) : now;
    const T b = to && !to->empty() ? Sample(*to, tt, mix) : a;
    return w <= 0 ? a : mix(a, b, w);
}

}  // namespace

void Animator::applyPose() {
    if (current_ < 0) return;
    const AnimatorState& cur = *state(current_);
    // Null when no fade runs, as state() maps -1 to nullptr; w is then 0 and the current state
    // alone sets the pose.
    const AnimatorState* nxt = state(next_);
    const float w = nxt ? std::clamp(fadeElapsed_ / fade_, 0.0f, 1.0f) : 0.0f;
    const float tc = LocalTime(cur, time_);
    const float tn = nxt ? LocalTime(*nxt, nextTime_) : 0.0f;
    auto apply = [&](const std::string& path, const PoseTrack* a, const PoseTrack* b) {
        SceneObject* o = target(path);
        if (!o) return;
        o->setLocalPosition(Blend(o->localPosition(), a ? &a->position : nullptr, tc, b ? &b->position : nullptr, tn,
                                  w, Lerp));
        o->setLocalRotation(Blend(o->localRotation(), a ? &a->rotation : nullptr, tc, b ? &b->rotation : nullptr, tn,
                                  w, Slerp));
        o->setLocalScale(Blend(o->localScale(), a ? &a->scale : nullptr, tc, b ? &b->scale : nullptr, tn, w, Lerp));
    };
    for (const PoseTrack& a : cur.pose) {
        const PoseTrack* b = nullptr;
        if (nxt)
            for (const PoseTrack& t : nxt->pose)
                if (t.path == a.path) b = &t;
        apply(a.path, &a, b);
    }
    if (!nxt) return;
    // Paths keyed by the faded-to state alone were not visited above; they blend from what the
    // object has now.
    for (const PoseTrack& b : nxt->pose)
        if (std::none_of(cur.pose.begin(), cur.pose.end(), [&](const PoseTrack& a) { return a.path == b.path; }))
            apply(b.path, nullptr, &b);
}

}  // namespace engine
