/*
 * Plays an animator controller on an object, with one current state and at most one state being
 * faded to. setController() resets everything and enters the default state; each update() then
 * advances the times, ends or starts a fade, writes the pose and calls the events passed. Clips
 * are looked up on the object's clip source when a pose is first needed. bindPoses() then gives
 * the tracks of all states indices into one list of targets, through which a fade finds the two
 * tracks that move the same object.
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

// Returns an empty string on success, else words for what was expected. JSON null is valid and
// clears the controller.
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
    c.field("controller", &Animator::controller).field("speed", &Animator::speed).field("rootMotion", &Animator::rootMotion);
}

void Animator::onCreate() { engine().service<Animators>().add(*this); }

void Animator::onEnabled() {
    // Only when no state has been entered, so that disabling and enabling again keeps the state,
    // its time and the parameters.
    if (controller && current_ < 0) setController(controller);
}

void Animator::setController(std::shared_ptr<const AnimatorController> c) {
    controller = std::move(c);
    // Set to -1 before switchTo() below, so that entering the default state counts as a change
    // even if its index is the same as the old state's.
    current_ = next_ = -1;
    targets_.clear();
    clips_.clear();
    mixed_.clear();
    // The bindings point into the keys of the old controller and its clips, so they must not be
    // used after it.
    poses_.clear();
    clipsResolved_ = false;
    values_.clear();
    damping_.clear();
    if (!controller) return;
    // Every parameter type is stored as a float: bools as 0 or 1, a trigger as 1 while it is set.
    // damping_ runs parallel to values_.
    for (auto& p : controller->parameters) values_.push_back(p.defaultValue);
    damping_.assign(values_.size(), 0.0f);
    switchTo(controller->defaultState, 0);
    applyPose();
}

void Animator::reportOnce(const std::string& what) const { reportErrorOnce(": " + what); }

// ---- Parameters ----

int Animator::parameter(std::string_view name, ParameterType type) const {
    // Indexed by the type's number, so the order must follow ParameterType.
    static constexpr const char* kTypeNames[] = {"integer", "float", "bool", "trigger"};
    if (!controller) {
        reportOnce("no controller, so no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    // The index serves both values_ and damping_. A parameter of another type counts as missing:
    // setInteger() on a float parameter reports it and changes nothing.
    const int i = controller->parameterIndex(name);
    if (i < 0 || controller->parameters[static_cast<size_t>(i)].type != type) {
        reportOnce(fmt::format("{} has no {} parameter \"{}\"", controller->file, kTypeNames[static_cast<int>(type)],
                               name));
        return -1;
    }
    return i;
}

void Animator::setInteger(std::string_view name, int value) {
    // A float holds whole numbers exactly up to 16777216; larger ones may be rounded.
    if (int i = parameter(name, ParameterType::Int); i >= 0) values_[static_cast<size_t>(i)] = static_cast<float>(value);
}

void Animator::setFloat(std::string_view name, float value) {
    if (int i = parameter(name, ParameterType::Float); i >= 0) {
        values_[static_cast<size_t>(i)] = value;
        // Drops the speed left by damped calls, so that the next one starts from rest.
        damping_[static_cast<size_t>(i)] = 0;
    }
}

void Animator::setFloat(std::string_view name, float target, float dampTime, float deltaTime) {
    const int i = parameter(name, ParameterType::Float);
    if (i < 0) return;
    float& value = values_[static_cast<size_t>(i)];
    float& velocity = damping_[static_cast<size_t>(i)];
    // Written this way round so that NaN also jumps straight to the target.
    if (!(dampTime > 0)) {
        value = target;
        velocity = 0;
        return;
    }
    // A critically damped spring, integrated exactly enough for any frame time.
    const float omega = 2.0f / dampTime;
    // From 0 towards 1 with a dampTime of 0.2 and a frame of 0.02, omega is 10 and x is 0.2. The
    // value moves to about 0.017 and the velocity to about 1.64, so the start is gentle and later
    // frames move faster.
    const float x = omega * std::max(deltaTime, 0.0f);
    // Stands in for exp(-x): at x = 0.2 it gives 0.81895, against 0.81873.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = value - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float next = target + (change + temp) * decay;
    // One test for both directions. Rising from 0 to 1 the left side is true, and a next of 1.02
    // snaps to 1; falling from 1 to 0 it is false, and a next of -0.02 is not above 0, so it snaps
    // to 0.
    if ((target - value > 0) == (next > target)) {  // never past the target
        next = target;
        velocity = 0;
    }
    value = next;
}

void Animator::setBool(std::string_view name, bool value) {
    if (int i = parameter(name, ParameterType::Bool); i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

// The trigger stays set over frames until a transition that asks for it is taken, or until
// resetTrigger().
void Animator::setTrigger(std::string_view name) {
    if (int i = parameter(name, ParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 1;
}

void Animator::resetTrigger(std::string_view name) {
    if (int i = parameter(name, ParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 0;
}

// The getters give 0 or false for a missing parameter, after parameter() has reported it.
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
    // There is room for one target only, so a fade still running ends here at once: its target
    // becomes the current state at the time it had reached, and the new fade leaves from there.
    if (next_ >= 0) switchTo(next_, nextTime_);
    startFade(target, seconds, 0);
}

void Animator::crossFadeInFixedTime(int stateHash, float seconds) {
    const int target = controller ? controller->stateIndex(stateHash) : -1;
    if (target < 0) {
        if (!controller) return reportOnce(fmt::format("no controller, so no state of hash {}", stateHash));
        return reportOnce(fmt::format("{} has no state of hash {}", controller->file, stateHash));
    }
    crossFadeInFixedTime(controller->states[static_cast<size_t>(target)].name, seconds);
}

const std::string& Animator::currentStateName() const {
    // Static, so that the reference returned stays good after the call.
    static const std::string none;
    return current_ >= 0 ? state(current_)->name : none;
}

int Animator::currentStateHash() const { return current_ >= 0 ? state(current_)->hash : 0; }

// Not wrapped for a looping state: 5 seconds into a state of length 2 gives 2.5, halfway through
// the third round.
float Animator::normalizedTime() const { return current_ >= 0 ? time_ / length(current_) : 0.0f; }

const std::string& Animator::currentClipName() const {
    static const std::string none;
    return current_ >= 0 ? state(current_)->clip : none;
}

const std::string& Animator::nextStateName() const {
    static const std::string none;
    return next_ >= 0 ? state(next_)->name : none;
}

void Animator::startFade(int target, float duration, float startTime) {
    // NaN switches at once too. A fade that does start has fade_ above 0, which applyPose() and
    // moveRoot() rely on when they divide by it.
    if (!(duration > 0)) return switchTo(target, startTime);
    next_ = target;
    nextTime_ = startTime;
    fade_ = duration;
    fadeElapsed_ = 0;
}

void Animator::switchTo(int target, float time) {
    // Entering the current state again restarts its time but writes no trace.
    const bool changed = target != current_;
    current_ = target;
    time_ = time;
    next_ = -1;
    if (changed && engine().tracing("animator"))
        engine().trace({{"kind", "animator"}, {"path", object().path()}, {"state", state(current_)->name}});
}

bool Animator::holds(const AnimatorTransition& t) const {
    // The exit time counts in lengths of the state and is a lower bound, so it goes on holding in
    // later rounds. A transition without exit time or conditions holds at once.
    if (t.exitTime && normalizedTime() < *t.exitTime) return false;
    for (const TransitionCondition& c : t.conditions) {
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
    for (const AnimatorTransition& t : controller->transitions) {
        // A negative `from` means any state, except that it does not enter the current state
        // again; a transition that names its `from` may lead back to the same state.
        if (t.from != current_ && !(t.from < 0 && t.to != current_)) continue;
        if (!holds(t)) continue;
        // The first transition that holds is taken and clears only its own triggers; those that
        // others wait for stay set.
        for (const TransitionCondition& c : t.conditions)
            if (c.op == ConditionOp::Triggered) values_[static_cast<size_t>(c.parameter)] = 0;
        return startFade(t.to, t.duration, 0);
    }
    const AnimatorState& s = *state(current_);
    const float len = length(current_);
    // The state's own follow-up comes after all transitions. The overshoot is carried over: at
    // 1.03 in a state of length 1, the next one starts at 0.03, so a chain of states does not fall
    // behind.
    if (s.next >= 0 && time_ + 1e-5f >= len) startFade(s.next, s.nextFade, std::max(time_ - len, 0.0f));
}

void Animator::update(float dt, bool setPose) {
    if (!controller || current_ < 0) return;
    if (!clipsResolved_) resolveClips();
    // Speed scales the fades too: at 2, a fade of 0.4 seconds takes 0.2.
    dt *= speed;
    // Remembered because the steps below may switch states, while the events belong to the states
    // that played during this frame.
    const int cur = current_, nxt = next_;
    const float curFrom = time_, nxtFrom = nextTime_;
    // Before the times advance, since moveRoot() samples from the present time to dt after it.
    if (rootMotion) moveRoot(dt);
    time_ += dt;
    if (next_ >= 0) {
        nextTime_ += dt;
        fadeElapsed_ += dt;
        // A hair's rounding of summed frame times must not cost a whole frame.
        if (fadeElapsed_ + 1e-5f >= fade_) switchTo(next_, nextTime_);
    }
    // Transitions wait while a fade runs. One that ended just above is followed by a check in the
    // same frame.
    if (next_ < 0) checkTransitions();
    // Without setPose, times, transitions, root motion and events still go on; only the objects
    // keep their pose.
    if (setPose) applyPose();
    // Events last: a method they call may start a cross-fade of its own.
    fireEvents(cur, curFrom, curFrom + dt);
    if (nxt >= 0) fireEvents(nxt, nxtFrom, nxtFrom + dt);
}

// ---- Clips ----

void Animator::resolveClips() {
    // Set whatever is found, so that a missing clip is searched for and reported once per
    // controller, not every frame.
    clipsResolved_ = true;
    clips_.assign(controller->states.size(), nullptr);
    mixed_.clear();
    const ClipSource* source = nullptr;
    // The first component that is a clip source serves all states.
    for (size_t i = 0; i < object().componentCount() && !source; ++i)
        source = dynamic_cast<const ClipSource*>(object().component(i));
    for (size_t i = 0; i < controller->states.size(); ++i) {
        const AnimatorState& s = controller->states[i];
        if (s.clip.empty()) continue;
        if (!source) {
            reportOnce(fmt::format("no model on the object for the clip \"{}\" of {} state \"{}\"", s.clip,
                                   controller->file, s.name));
            continue;
        }
        // Holding the shared clip keeps its keys alive for the bindings that point into them, even
        // if the model goes.
        clips_[i] = source->clip(s.clip);
        if (!clips_[i]) {
            reportOnce(fmt::format("the model has no clip \"{}\" (state \"{}\" of {})", s.clip, s.name, controller->file));
            continue;
        }
        if (s.pose.empty()) continue;
        // The clip's tracks, then the state's own for the objects the clip leaves alone.
        if (mixed_.size() != controller->states.size()) mixed_.assign(controller->states.size(), {});
        // Tracks are matched by path alone, so for an object that both move the clip's track wins
        // whole, even in a channel where it has no keys.
        std::vector<PoseTrack>& mixed = mixed_[i];
        mixed = clips_[i]->tracks;
        for (const PoseTrack& t : s.pose)
            if (std::none_of(mixed.begin(), mixed.end(), [&](const PoseTrack& c) { return c.path == t.path; }))
                mixed.push_back(t);
    }
    // Last, because the bindings take pointers into clips_ and mixed_, which must not change after
    // this.
    bindPoses();
}

// A length given in the controller wins over the clip's. Callers divide by the result.
float Animator::length(int i) const {
    const AnimatorState& s = *state(i);
    if (s.lengthGiven || static_cast<size_t>(i) >= clips_.size() || !clips_[static_cast<size_t>(i)]) return s.length;
    // A clip of one key is a still pose.
    const float l = clips_[static_cast<size_t>(i)]->length;
    return l > 0 ? l : s.length;
}

// In order: the clip mixed with the state's own tracks, the plain clip, and the state's own tracks
// where there is no clip.
const std::vector<PoseTrack>& Animator::pose(int i) const {
    const size_t at = static_cast<size_t>(i);
    if (at < mixed_.size() && !mixed_[at].empty()) return mixed_[at];
    if (at < clips_.size() && clips_[at]) return clips_[at]->tracks;
    return state(i)->pose;
}

void Animator::fireEvents(int i, float from, float to) {
    // The state index is tested against the controller again, because an event of the other state
    // may have changed it just before. A frame that does not move time forward fires nothing.
    if (i < 0 || !controller || static_cast<size_t>(i) >= controller->states.size() || !(to > from)) return;
    const AnimatorState& s = *state(i);
    if (s.events.empty()) return;
    const float len = length(i);
    // The rounds of a looping state that [from, to) touches; a state that holds at its
    // end has one.
    const float firstRound = s.loop ? std::floor(from / len) : 0.0f;
    const float lastRound = s.loop ? std::floor(to / len) : 0.0f;
    for (float round = firstRound; round <= lastRound; ++round)
        for (const StateEvent& e : s.events) {
            // The end of the span is left out, so an event exactly there fires in the next frame
            // and not twice. In a loop of length 2 with an event at 0.5, a step from 3.9 to 4.6
            // tries rounds 1 and 2: 2.5 is too early, 4.5 fires.
            const float at = e.time + round * len;
            if (at < from || at >= to) continue;
            bool called = false;
            for (size_t c = 0; c < object().componentCount(); ++c) {
                Component* comp = object().component(c);
                const ClassInfo* info = comp->classInfo();
                const MethodInfo* m = info ? info->method(e.method) : nullptr;
                // Every component with a matching method of no argument is called, not just the
                // first.
                if (!m || m->arg != ArgKindOf<void>) continue;
                called = true;
                comp->callMethod(e.method);
            }
            if (!called)
                reportOnce(fmt::format("no component offers the method \"{}\" (of no argument) for an event of {} state \"{}\"",
                                       e.method, controller->file, s.name));
        }
}

// ---- Pose ----

namespace {

template <class T>
using Keys = Animator::BoundKeys<T>;

// Borrows the keys without copying them, so the vector must outlive the binding and stay
// unchanged.
template <class T>
Keys<T> Bind(const std::vector<Key<T>>& keys, bool step) {
    Keys<T> k;
    k.keys = keys.data();
    k.count = static_cast<uint32_t>(keys.size());
    k.step = step;
    // For an empty channel the test never runs, so front() is not touched. `still` is then true,
    // and Blend() has to check the count before it calls Sample().
    k.still = std::all_of(keys.begin(), keys.end(), [&](const Key<T>& x) { return x.value == keys.front().value; });
    return k;
}

// The last key at or before t, for a t after the first key and before the last. The
// search starts at the key found last time and walks a few keys on, else takes a
// binary search.
template <class T>
uint32_t KeyAt(Keys<T>& c, float t) {
    if (c.cursor + 1 < c.count && c.keys[c.cursor].time <= t) {
        uint32_t i = c.cursor;
        // Here t is before the last key, so the walk stops before i + 1 can pass the end.
        for (int walked = 0; walked < 4 && c.keys[i + 1].time <= t; ++walked) ++i;
        if (c.keys[i + 1].time > t) return c.cursor = i;
    }
    // Finds the first key after t; the one before it is the last at or before t, also where
    // several keys share a time.
    const Key<T>* hi = std::upper_bound(c.keys, c.keys + c.count, t, [](float v, const Key<T>& k) { return v < k.time; });
    return c.cursor = static_cast<uint32_t>(hi - c.keys) - 1;
}

// Needs at least one key. Times outside the keys give the first or last value, with no
// extrapolation.
template <class T, class Mix>
T Sample(Keys<T>& c, float t, Mix mix) {
    const Key<T>& first = c.keys[0];
    if (c.still || t <= first.time) return first.value;
    const Key<T>& last = c.keys[c.count - 1];
    if (t >= last.time) return last.value;
    const Key<T>& a = c.keys[KeyAt(c, t)];
    if (c.step) return a.value;
    const Key<T>& b = (&a)[1];
    // b is later than t and a is not, so the divisor is above zero.
    return mix(a.value, b.value, (t - a.time) / (b.time - a.time));
}

// The blends, as function objects so that the samplers take them inline.
struct Lerp {
    Vec3 operator()(Vec3 a, Vec3 b, float w) const { return glm::mix(a, b, w); }
};

// Along the shortest arc. Keys less than 30° apart (most of a clip's, taken 30 times
// a second) blend in a straight line, renormalised: within 0.04° of the arc, and
// without its inverse cosine.
struct Rotate {
    Quat operator()(Quat a, Quat b, float w) const {
        float d = glm::dot(a, b);
        // q and -q are the same rotation, and a negative dot means that the other sign is nearer.
        // The dot is the cosine of half the angle between the two: 30° apart gives cos 15°, about
        // 0.966, the limit below.
        if (d < 0) {
            b = -b;
            d = -d;
        }
        if (d > 0.966f) return glm::normalize(a * (1 - w) + b * w);
        return glm::slerp(a, b, w);
    }
};

// The local time within a state: wrapped when it loops, held at the end otherwise.
float LocalTime(bool loop, float length, float t) { return loop ? std::fmod(t, length) : std::min(t, length); }

// One part of an object's local transform: from the current state's keys (or what
// the object has now), towards the faded-to state's keys by `w`. A channel of no
// binding or no keys leaves it to the other.
template <class T, class Mix>
T Blend(T now, Keys<T>* from, float tf, Keys<T>* to, float tt, float w, Mix mix) {
    const T a = from && from->count ? Sample(*from, tf, mix) : now;
    if (w <= 0) return a;
    return mix(a, to && to->count ? Sample(*to, tt, mix) : a, w);
}

// The track of the highest object a pose moves by position keys (not the animator's
// own object), or -1.
int RootTrack(const std::vector<PoseTrack>& tracks) {
    int best = -1;
    long depth = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].position.empty() || tracks[i].path == ".") continue;
        // Depth is the number of slashes: "Hips" has 0 and "Hips/Spine" 1. Among equals the first
        // track stays.
        const long d = std::count(tracks[i].path.begin(), tracks[i].path.end(), '/');
        if (best < 0 || d < depth) {
            best = static_cast<int>(i);
            depth = d;
        }
    }
    return best;
}

float Largest(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

void Animator::bindPoses() {
    poses_.assign(controller->states.size(), {});
    targets_.clear();
    fadeTo_.clear();
    for (size_t i = 0; i < controller->states.size(); ++i) {
        const std::vector<PoseTrack>& tracks = pose(static_cast<int>(i));
        StatePose& p = poses_[i];
        p.bindings.reserve(tracks.size());
        for (const PoseTrack& t : tracks) {
            Binding b;
            b.position = Bind(t.position, t.stepPosition);
            b.rotation = Bind(t.rotation, t.stepRotation);
            b.scale = Bind(t.scale, t.stepScale);
            // One target per path over all states, so that an index means the same object in each
            // of them. applyPose() pairs the two sides of a fade by it.
            auto it = std::find_if(targets_.begin(), targets_.end(), [&](const Target& x) { return x.path == t.path; });
            if (it == targets_.end()) it = targets_.insert(targets_.end(), Target{t.path, {}});
            b.target = static_cast<int>(it - targets_.begin());
            p.bindings.push_back(b);
        }
        p.root = RootTrack(tracks);
    }
}

SceneObject* Animator::target(int index) {
    Target& t = targets_[static_cast<size_t>(index)];
    // The object is searched for by path only while the handle is empty, so one that was destroyed
    // is looked up again.
    if (SceneObject* o = t.object.get()) return o;
    SceneObject* o = t.path == "." ? &object() : object().findPath(t.path);
    if (!o) {
        reportOnce(fmt::format("no child object \"{}\" for {}", t.path, controller->file));
        return nullptr;
    }
    t.object = o->handle();
    // Only ever grows, by the distance and scale a target has when it is found: 2 units away with
    // a largest scale of 1 gives 3.
    reach_ = std::max(reach_, glm::length(o->position() - object().position()) + Largest(o->lossyScale()));
    return o;
}

void Animator::applyTrack(SceneObject& o, Binding* a, Binding* b, float tc, float tn, float w, bool root) {
    Vec3 p = Blend(o.localPosition(), a ? &a->position : nullptr, tc, b ? &b->position : nullptr, tn, w, Lerp{});
    // With root motion the root keeps the horizontal place it starts the clip at; its
    // travel moved the animator's object instead (moveRoot).
    if (root) {
        // Copies, so that sampling at time 0 does not move the cursors that the pose uses.
        Keys<Vec3> fromStart = a ? a->position : Keys<Vec3>{}, toStart = b ? b->position : Keys<Vec3>{};
        const Vec3 start = Blend(o.localPosition(), &fromStart, 0.0f, &toStart, 0.0f, w, Lerp{});
        // The height still comes from the keys at the present time, so a body goes on rising and
        // falling with its steps.
        p.x = start.x;
        p.z = start.z;
    }
    o.setLocalPose(p, Blend(o.localRotation(), a ? &a->rotation : nullptr, tc, b ? &b->rotation : nullptr, tn, w, Rotate{}));
    // Scale keys are rare: without any and without a fade the scale stays as it is.
    Keys<Vec3>* sa = a && a->scale.count ? &a->scale : nullptr;
    Keys<Vec3>* sb = b && b->scale.count ? &b->scale : nullptr;
    if (w > 0 || sa || sb) {
        const Vec3 s = Blend(o.localScale(), sa, tc, sb, tn, w, Lerp{});
        if (s != o.localScale()) o.setLocalScale(s);
    }
}

void Animator::applyPose() {
    if (current_ < 0) return;
    if (!clipsResolved_) resolveClips();
    const AnimatorState& cur = *state(current_);
    const AnimatorState* nxt = state(next_);
    StatePose& cp = poses_[static_cast<size_t>(current_)];
    StatePose* np = nxt ? &poses_[static_cast<size_t>(next_)] : nullptr;
    // The share of the faded-to state: 0.1 seconds into a fade of 0.4 gives 0.25.
    const float w = nxt ? std::clamp(fadeElapsed_ / fade_, 0.0f, 1.0f) : 0.0f;
    const float tc = LocalTime(cur.loop, length(current_), time_);
    const float tn = nxt ? LocalTime(nxt->loop, length(next_), nextTime_) : 0.0f;
    const Binding* curRoot = rootMotion && cp.root >= 0 ? &cp.bindings[static_cast<size_t>(cp.root)] : nullptr;
    const Binding* nxtRoot = rootMotion && np && np->root >= 0 ? &np->bindings[static_cast<size_t>(np->root)] : nullptr;
    if (!np) {
        for (Binding& b : cp.bindings)
            if (SceneObject* o = target(b.target)) applyTrack(*o, &b, nullptr, tc, tn, w, &b == curRoot);
        return;
    }
    // The faded-to state's bindings by target, so that each object blends once; what
    // the current state leaves to it is set after.
    fadeTo_.assign(targets_.size(), nullptr);
    for (Binding& b : np->bindings) fadeTo_[static_cast<size_t>(b.target)] = &b;
    // If the current state moves A and B and the next one B and C, this loop sets A and B, with B
    // blended from both, and clears their entries; the loop after it finds only C left.
    for (Binding& b : cp.bindings) {
        Binding*& other = fadeTo_[static_cast<size_t>(b.target)];
        if (SceneObject* o = target(b.target)) applyTrack(*o, &b, other, tc, tn, w, &b == curRoot || (other && other == nxtRoot));
        other = nullptr;
    }
    for (Binding& b : np->bindings)
        if (fadeTo_[static_cast<size_t>(b.target)] == &b)
            if (SceneObject* o = target(b.target)) applyTrack(*o, nullptr, &b, tc, tn, w, &b == nxtRoot);
}

void Animator::moveRoot(float dt) {
    // The horizontal travel of each playing state's root over this frame, in the root's
    // parent's space, blended as the pose is.
    auto travel = [&](int i, float from) -> Vec3 {
        const StatePose& p = poses_[static_cast<size_t>(i)];
        if (p.root < 0) return Vec3(0);
        const AnimatorState& s = *state(i);
        const float len = length(i);
        // Sampled at the ends of rounds too: on a copy, keeping the pose's key.
        Keys<Vec3> c = p.bindings[static_cast<size_t>(p.root)].position;
        auto at = [&](float t) { return Sample(c, t, Lerp{}); };
        const float to = from + dt;
        Vec3 d(0);
        if (!s.loop) {
            // Past the end both samples are the same, so a state that holds there stops
            // travelling.
            d = at(std::min(to, len)) - at(std::min(from, len));
        } else {
            // Whole rounds and the pieces of the first and last.
            const float r0 = std::floor(from / len), r1 = std::floor(to / len);
            // With length 1 and a step from 0.9 to 1.1, a is 0.9, b is 0.1 and no whole round lies
            // between. A root that moves 2 evenly each round travels 0.2 + 0.2 = 0.4, where at(b)
            // - at(a) alone would pull it back by 1.6.
            const float a = from - r0 * len, b = to - r1 * len;
            if (r0 == r1) d = at(b) - at(a);
            else d = (at(len) - at(a)) + (at(len) - at(0)) * (r1 - r0 - 1) + (at(b) - at(0));
        }
        // Height is left out here, since applyTrack() keeps it in the pose.
        return Vec3(d.x, 0, d.z);
    };
    Vec3 d = travel(current_, time_);
    // The elapsed fade is still that of the frame's start, because update() advances it after this
    // call.
    if (next_ >= 0) d = glm::mix(d, travel(next_, nextTime_), std::clamp(fadeElapsed_ / fade_, 0.0f, 1.0f));
    const StatePose& p = poses_[static_cast<size_t>(current_)];
    if (p.root < 0 || glm::length(d) == 0) return;
    SceneObject* root = target(p.bindings[static_cast<size_t>(p.root)].target);
    if (!root || !root->parent()) return;
    // The 0 in the fourth place makes this a direction: the parent's rotation and scale apply, its
    // position does not.
    const Vec3 worldTravel = Vec3(root->parent()->worldMatrix() * Vec4(d, 0));
    object().setPosition(object().position() + worldTravel);
}

}  // namespace engine
