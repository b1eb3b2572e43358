#pragma once
// An animator: moves its object's pose through the states of a controller
// (AnimatorController.h). Once per frame, after every onFrame, it advances by the
// frame's game time times `speed`, takes the transitions whose conditions hold and
// sets the local transforms of the child objects its current state keys.
//
// The base layer (the only layer) has a current state. During a cross-fade the
// current state stays the one faded from, and the pose blends towards the state
// faded to; when the fade's time is up that state becomes current, its time counted
// from the start of the fade. A cross-fade asked for during another one first makes
// the state being faded to current. Normalised time is the state's time over its
// length (1 at the first end; a looping state counts on past it).
//
// Switched off (the component disabled or its object inactive) it keeps its state
// and pose and stands still; switched on it goes on from there. Unknown state or
// parameter names are logged once each and change nothing.
//
// States that name a clip take it from the clip source on the animator's object (a
// model, AnimationClip.h), found when first needed; a missing clip is logged once and
// its state holds no pose. Events fire for the current state and for the state being
// faded to, after the frame's pose is set.
//
// The animation service may set the pose of an animator far from the camera, or out
// of its view, only every 2nd or 4th frame (Animators.h); its states, parameters and
// events still run every frame, and the pose it sets is the one of that frame's time.
//
// Root motion (off by default) takes the horizontal travel of the clip's root (the
// highest object the clip moves) away from it and moves the animator's object by it
// instead, so that a walk cycle walks the object; off, the clip plays as it was made
// and the object stays where the game puts it.
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

// A scene file names a controller by its path under assets/; a file that does not
// load is an error of the scene file.
std::string ReadValue(const Json& j, std::shared_ptr<const AnimatorController>& out, LoadContext& ctx);

class Animator : public Component {
public:
    static void Describe(ClassBuilder<Animator>& c);

    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;
    bool rootMotion = false;

    static int StringToHash(std::string_view name) { return NameHash(name); }
    // Replaces the controller: parameters take their defaults, the default state starts.
    void setController(std::shared_ptr<const AnimatorController> c);

    // ---- Parameters ----
    void setInteger(std::string_view name, int value);
    void setFloat(std::string_view name, float value);
    // Moves the float towards `target` as a critically damped spring that takes
    // about `dampTime` seconds, by `deltaTime` seconds (call it once per frame with
    // the frame time). A damping time of 0 sets the value at once.
    void setFloat(std::string_view name, float target, float dampTime, float deltaTime);
    void setBool(std::string_view name, bool value);
    // A trigger stays set until a transition uses it up or it is reset.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    // Whether the controller declares a parameter of that name (of any type): code
    // that drives optional parameters asks first, so a controller without them logs
    // nothing.
    bool hasParameter(std::string_view name) const { return controller && controller->parameterIndex(name) >= 0; }
    int getInteger(std::string_view name) const;
    float getFloat(std::string_view name) const;
    bool getBool(std::string_view name) const;

    // ---- States ----
    // Cross-fades to the state over `seconds` of game time (0: switches at once).
    void crossFadeInFixedTime(std::string_view state, float seconds);
    void crossFadeInFixedTime(int stateHash, float seconds);
    void play(std::string_view state) { crossFadeInFixedTime(state, 0); }

    // The base layer: "" and 0 without a controller.
    const std::string& currentStateName() const;
    int currentStateHash() const;
    bool isInState(std::string_view name) const { return currentStateName() == name; }
    float normalizedTime() const;
    bool isInTransition() const { return next_ >= 0; }
    // The state being faded to, or "".
    const std::string& nextStateName() const;
    // The clip the current state plays ("" for a state of its own keys) and the
    // seconds the state has played.
    const std::string& currentClipName() const;
    float stateTime() const { return current_ >= 0 ? time_ : 0.0f; }

    // Finds the states' clips again (the model's asset changed).
    void clipsChanged() { clipsResolved_ = false; }

    // Advances by `dt` seconds (times speed) and, with `setPose`, sets the pose of
    // the time reached; called by the animation service once per frame.
    void update(float dt, bool setPose = true);

    // Every how many frames the animation service sets this animator's pose (1, 2 or
    // 4), as last judged from the camera.
    int poseEvery() const { return poseEvery_; }
    // How far from the animator's object what it moves reaches, in metres: the
    // farthest object it has moved plus a metre of that object's scale for what hangs
    // off it (a mesh around a bone). The animation service judges its detail by it.
    float reach() const { return reach_; }

    // ---- The animator's own bookkeeping (public for its samplers) ----
    // One channel of a bound track: its keys (none: the channel leaves that part of
    // the object alone), and the key found last time. Clips play forward, so a
    // frame's key is nearly always the last frame's or the next.
    template <class T>
    struct BoundKeys {
        const Key<T>* keys = nullptr;
        uint32_t count = 0;
        uint32_t cursor = 0;
        bool step = false;
        bool still = false;  // every key holds one value, which then needs no sampling
    };
    // One track of a state's pose, bound to the object it moves.
    struct Binding {
        BoundKeys<Vec3> position;
        BoundKeys<Quat> rotation;
        BoundKeys<Vec3> scale;
        int target = -1;  // index in targets_
    };

protected:
    void onCreate() override;
    void onEnabled() override;

private:
    friend class Animators;

    struct StatePose {
        std::vector<Binding> bindings;
        int root = -1;  // the binding of the root-motion root, or -1
    };
    struct Target {
        std::string path;
        Handle<SceneObject> object;
    };

    const AnimatorState* state(int i) const { return i >= 0 ? &controller->states[static_cast<size_t>(i)] : nullptr; }
    // A state's length and keys: its clip's when it names one.
    float length(int i) const;
    const std::vector<PoseTrack>& pose(int i) const;
    // Finds the states' clips and binds their tracks to targets.
    void resolveClips();
    void bindPoses();
    // Calls the events of state i whose times lie in [from, to) of its time.
    void fireEvents(int i, float from, float to);
    void moveRoot(float dt);
    int parameter(std::string_view name, ParameterType type) const;
    bool holds(const AnimatorTransition& t) const;
    void checkTransitions();
    void startFade(int target, float duration, float startTime);
    void switchTo(int target, float time);
    void applyPose();
    void applyTrack(SceneObject& o, Binding* a, Binding* b, float tc, float tn, float w, bool root);
    SceneObject* target(int index);
    void reportOnce(const std::string& what) const;

    int current_ = -1;
    float time_ = 0;
    int next_ = -1;
    float nextTime_ = 0;
    float fade_ = 0;
    float fadeElapsed_ = 0;
    std::vector<float> values_;
    std::vector<float> damping_;  // per float parameter: the spring's velocity
    std::vector<Target> targets_;
    // Per state: its clip, when it names one that was found.
    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    // Per state that names a found clip and a pose too: the clip's tracks and the pose's.
    std::vector<std::vector<PoseTrack>> mixed_;
    // Per state: its tracks bound to targets.
    std::vector<StatePose> poses_;
    bool clipsResolved_ = false;
    // applyPose's working list during a cross-fade: per target, the faded-to state's
    // binding (kept between frames, so that a frame's pose does not allocate).
    std::vector<Binding*> fadeTo_;
    // Set by the animation service: the place in the stagger of poses set every 2nd
    // or 4th frame, and the last judged detail.
    uint32_t detailSlot_ = 0;
    int poseEvery_ = 1;
    float reach_ = 1;
};

}  // namespace engine
