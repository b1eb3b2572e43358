#pragma once
// An animator controller: the states an animator moves through, its parameters and
// the transitions between states, read from a JSON file under assets/:
//
//   {"parameters": [{"name": "ActionState", "type": "int", "default": 0},
//                   {"name": "InputVertical", "type": "float"},
//                   {"name": "IsGrounded", "type": "bool", "default": true},
//                   {"name": "Jump", "type": "trigger"}],
//    "defaultState": "Idle",                       (absent: the first state)
//    "states": [{"name": "Idle", "length": 1, "loop": true},
//               {"name": "OpenParachute", "length": 0.6,
//                "next": "Parachute", "nextFade": 0.1,   (what follows when it ends)
//                "pose": {"Canopy": {"position": [[0, [0, 0, 0]], [0.6, [0, 2, 0]]],
//                                    "euler": [[0, [0, 0, 0]], [0.6, [0, 90, 0]]],
//                                    "scale": [[0, [0.1, 0.1, 0.1]], [0.6, [1, 1, 1]]]}}}],
//               {"name": "Run", "clip": "Run", "loop": true,   (a clip of the model)
//                "events": [{"time": 0.1, "call": "FootDown"}]}],
//    "transitions": [{"from": "Idle", "to": "OpenParachute", "duration": 0.25,
//                     "exitTime": 0.5,              (optional: not before this normalised time)
//                     "conditions": [{"param": "ActionState", "is": "==", "value": 1},
//                                    {"param": "IsGrounded", "is": false},
//                                    {"param": "Jump"}]}]}
//
// A state's pose keys named child objects (paths below the animator's object; "."
// is the object itself) by their local position, Euler angles (degrees) and scale,
// at times from 0 to the state's length in seconds. A state may name a clip of the
// model on the animator's object (AnimationClip.h): the clip's keys are its pose and,
// unless "length" is given, the clip's length is its length; a pose beside the clip
// keys further objects the clip does not move (a parachute opening over a model's
// hanging clip), on the clip's clock. An event
// calls a method (of no argument) on every component of the animator's object that
// offers it, each time the state's time passes the event's time (looping states:
// each round). A transition from "*" may leave
// any state. Conditions: a bool is compared with true or false, a trigger holds
// while set (and is used up by the transition), integers and floats compare with
// ">", "<", "==" or "!=" against a number.
#include "engine/core/Math.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ParameterType { Int, Float, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultValue = 0;  // booleans and triggers: 0 or 1
};

template <class T>
struct Key {
    float time;
    T value;
};

// How one object moves in one state; a missing channel leaves that part of the
// object's local transform alone.
// Between keys a channel moves in a straight line (rotations: along the shortest arc)
// or, when it steps, holds each key's value until the next key.
struct PoseTrack {
    std::string path;
    std::vector<Key<Vec3>> position;
    std::vector<Key<Quat>> rotation;
    std::vector<Key<Vec3>> scale;
    bool stepPosition = false, stepRotation = false, stepScale = false;
};

struct StateEvent {
    float time = 0;  // seconds into the state
    std::string method;
};

struct AnimatorState {
    std::string name;
    int hash = 0;
    float length = 1;  // seconds (a clip's state: its clip's unless the file gives one)
    bool lengthGiven = false;
    bool loop = false;
    int next = -1;     // the state that follows when this one ends, or -1
    float nextFade = 0;
    std::vector<PoseTrack> pose;
    std::string clip;  // the model's clip that makes the pose, or ""
    std::vector<StateEvent> events;  // by time
};

enum class ConditionOp { IsTrue, IsFalse, Greater, Less, Equals, NotEquals, Triggered };

struct TransitionCondition {
    int parameter = -1;
    ConditionOp op = ConditionOp::IsTrue;
    float value = 0;
};

struct AnimatorTransition {
    int from = -1;  // -1: any state
    int to = 0;
    float duration = 0;  // seconds of cross-fade
    std::optional<float> exitTime;
    std::vector<TransitionCondition> conditions;
};

struct AnimatorController {
    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    int stateIndex(std::string_view name) const;
    int stateIndex(int hash) const;
    int parameterIndex(std::string_view name) const;
};

// The hash of a state or parameter name, as Animator::StringToHash gives it.
int NameHash(std::string_view name);

// Reads a controller file. On failure returns nullptr and sets `error` to
// "<displayName>: <place>: expected <what>".
std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::filesystem::path& path,
                                                                 const std::string& displayName,
                                                                 std::string& error);
std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view text,
                                                                  const std::string& displayName,
                                                                  std::string& error);

}  // namespace engine
