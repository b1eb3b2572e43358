/*
 * Turns an animator controller's JSON, read from a file or from text, into an AnimatorController
 * and looks up its states and parameters. Both loaders parse the JSON first, then hand it to
 * FromJson, which lets a ControllerReader fill a fresh controller section by section. Names are
 * turned into indices as they are met, so the sections must be read in order of dependence:
 * parameters and states come before the transitions that refer to them. A reading step that
 * answers false ends the whole read, and the caller then gets null and the error text instead of a
 * half-filled controller.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/json/JsonReader.h"

#include <algorithm>
#include <limits>

namespace engine {

// The result is a signed reinterpretation of the 32-bit hash, so it can be negative: "a" gives
// 0xE40C292C, returned as -468965076. Callers should therefore not treat a negative hash as
// "none".
int NameHash(std::string_view name) {
    // FNV-1a: stable across runs and builds, so hashes may be stored.
    uint32_t h = 2166136261u;
    // Going through unsigned char keeps bytes above 127 from being sign-extended on platforms
    // where char is signed, which would change the hash of non-ASCII names. The multiplication
    // wraps modulo 2^32, which is defined because h is unsigned.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return static_cast<int>(h);
}

// Searches in file order and compares names exactly, case included. The -1 for "not found" serves
// the reader twice: it proves a new name is unused, and it exposes a reference to an unknown
// state.
int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Compares the hash stored in each state at load time, so no name is hashed here. The first match
// in file order is returned.
int AnimatorController::stateIndex(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// The index returned is the position in `parameters`, which conditions store in place of the name,
// so the order of that vector must not change once transitions have been read.
int AnimatorController::parameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

const Json kNull;
// Gives a missing member and an explicit null the same form, so the reading methods need only test
// is_null(). It returns a reference to the shared kNull rather than a temporary, which lets
// callers keep the result in a const reference.
const Json& At(const Json& j, std::string_view name) {
    const Json* m = JsonMember(j, name);
    return m ? *m : kNull;
}
// Builds the place named in error messages, counting from 0: Item("states", 2) gives "states[2]",
// and nested calls extend it to "states[2].events[0]".
std::string Item(const std::string& place, size_t i) { return place + "[" + std::to_string(i) + "]"; }

// Reads one file; the first error wins (JsonReader) and stops the read.
class ControllerReader {
public:
    // `out` must be empty and outlive the reader: the methods append to its lists, and indices
    // into the JSON lists are used as indices into its states.
    ControllerReader(const std::string& file, AnimatorController& out) : r_(file), c_(out) {}
    const std::string& error() const { return r_.error(); }

    bool read(const Json& root) {
        if (!r_.object(root, "top level", "a controller object with \"states\"",
                       {"parameters", "defaultState", "states", "transitions"}))
            return false;
        // The && chain fixes the order and stops at the first failing section. Transitions come
        // last because their conditions need the parameter types as well as the state indices.
        return parameters(At(root, "parameters")) && states(At(root, "states")) &&
               defaultState(At(root, "defaultState")) && transitions(At(root, "transitions"));
    }

private:
    bool parameters(const Json& list) {
        if (list.is_null()) return true;
        if (!r_.list(list, "parameters", "a list of parameters")) return false;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = Item("parameters", i);
            const Json& p = list[i];
            if (!r_.object(p, at, "a parameter {\"name\", \"type\", \"default\"}", {"name", "type", "default"}))
                return false;
            AnimatorParameter param;
            if (!name(At(p, "name"), at + ".name", param.name)) return false;
            if (c_.parameterIndex(param.name) >= 0) return r_.fail(at + ".name", "a name not used before");
            // If the type is not text, this call already records the error. The failed lookup
            // below then reports the same place again, which changes nothing because the first
            // error is kept.
            const std::string type = r_.text(At(p, "type"), at + ".type", kTypes).value_or("");
            static constexpr std::pair<const char*, ParameterType> kNames[] = {{"int", ParameterType::Int},
                                                                               {"float", ParameterType::Float},
                                                                               {"bool", ParameterType::Bool},
                                                                               {"trigger", ParameterType::Trigger}};
            auto it = std::find_if(std::begin(kNames), std::end(kNames), [&](auto& n) { return type == n.first; });
            if (it == std::end(kNames)) return r_.fail(at + ".type", kTypes);
            param.type = it->second;
            if (!defaultValue(At(p, "default"), at + ".default", param)) return false;
            c_.parameters.push_back(std::move(param));
        }
        return true;
    }

    // Every type is stored as a float, with true as 1 and false as 0. Without a default in the
    // file, the value the parameter was constructed with stays.
    bool defaultValue(const Json& j, const std::string& at, AnimatorParameter& p) {
        if (j.is_null()) return true;
        switch (p.type) {
            case ParameterType::Int: {
                // A float holds every integer up to 2^24 = 16777216 exactly, but 16777217 would
                // round to 16777216. The limit keeps the stored default equal to the one written.
                auto v = r_.integer(j, at, "an integer within 24 bits", -(1 << 24), 1 << 24);
                p.defaultValue = static_cast<float>(v.value_or(0));
                return v.has_value();
            }
            case ParameterType::Float: {
                auto v = JsonFloat(j);
                p.defaultValue = v.value_or(0);
                return v || r_.fail(at, "a number");
            }
            default: {
                auto v = r_.boolean(j, at, "true or false");
                p.defaultValue = v.value_or(false) ? 1 : 0;
                return v.has_value();
            }
        }
    }

    bool states(const Json& list) {
        if (!r_.list(list, "states", "a list of one or more states") ||
            (list.empty() && !r_.fail("states", "a list of one or more states")))
            return false;
        // Names first, so that "next" may name a later state.
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = Item("states", i);
            if (!r_.object(list[i], at, "a state {\"name\", \"length\", ...}",
                           {"name", "length", "loop", "next", "nextFade", "pose", "clip", "events"}))
                return false;
            AnimatorState s;
            if (!name(At(list[i], "name"), at + ".name", s.name)) return false;
            if (c_.stateIndex(s.name) >= 0) return r_.fail(at + ".name", "a name not used before");
            s.hash = NameHash(s.name);
            c_.states.push_back(std::move(s));
        }
        // The second pass only fills states in place. Since nothing is appended now, the reference
        // passed to state() stays valid and c_.states[i] still belongs to list[i].
        for (size_t i = 0; i < list.size(); ++i)
            if (!state(list[i], Item("states", i), c_.states[i])) return false;
        return true;
    }

    // Reads the clip first, then the length, then the events and keys, because each step depends
    // on the one before: a clip makes the length optional, and a given length bounds the times
    // that follow.
    bool state(const Json& j, const std::string& at, AnimatorState& s) {
        if (const Json& clip = At(j, "clip"); !clip.is_null()) {
            if (!name(clip, at + ".clip", s.clip)) return false;
        }
        // A state without a clip must give a length, so a missing one enters this branch and fails
        // there. The test is written as !(x > 0) so that a NaN would be refused along with 0 and
        // negative numbers.
        if (const Json& len = At(j, "length"); !len.is_null() || s.clip.empty()) {
            auto length = JsonFloat(len);
            if (!length || !(*length > 0)) return r_.fail(at + ".length", "a length in seconds above 0");
            s.length = *length;
            s.lengthGiven = true;
        }
        if (!events(At(j, "events"), at + ".events", s)) return false;
        // A wrong type here does not return at once. The error stays in the reader, which is why
        // the ends of this method return !r_.failed() rather than true.
        if (const Json& loop = At(j, "loop"); !loop.is_null())
            s.loop = r_.boolean(loop, at + ".loop", "true or false").value_or(false);
        if (const Json& next = At(j, "next"); !next.is_null()) {
            std::string n;
            if (!name(next, at + ".next", n)) return false;
            s.next = c_.stateIndex(n);
            if (s.next < 0) return r_.fail(at + ".next", "the name of a state, not \"" + n + "\"");
        }
        if (!seconds(At(j, "nextFade"), at + ".nextFade", s.nextFade)) return false;
        const Json& pose = At(j, "pose");
        if (pose.is_null()) return !r_.failed();
        if (!pose.is_object()) return r_.fail(at + ".pose", "an object of child paths to their keys");
        for (auto it = pose.begin(); it != pose.end(); ++it) {
            PoseTrack t;
            t.path = it.key();
            // Keys beside a clip of unknown length are timed on the clip's clock.
            const float length = s.clip.empty() || s.lengthGiven ? s.length : std::numeric_limits<float>::max();
            if (!track(it.value(), at + ".pose." + it.key(), length, t)) return false;
            s.pose.push_back(std::move(t));
        }
        return !r_.failed();
    }

    bool events(const Json& list, const std::string& at, AnimatorState& s) {
        if (list.is_null()) return true;
        if (!r_.list(list, at, "a list of events {\"time\", \"call\"}")) return false;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string ai = Item(at, i);
            if (!r_.object(list[i], ai, "an event {\"time\", \"call\"}", {"time", "call"})) return false;
            StateEvent e;
            auto time = JsonFloat(At(list[i], "time"));
            // The upper bound applies only when the state gives its own length: with a length of
            // 2, an event at 2.5 is an error, while beside a clip of unknown length it is
            // accepted. An event exactly at the length is allowed.
            if (!time || *time < 0 || (s.lengthGiven && *time > s.length))
                return r_.fail(ai + ".time", "a time in seconds from 0 to the state's length");
            e.time = *time;
            if (!name(At(list[i], "call"), ai + ".call", e.method)) return false;
            s.events.push_back(std::move(e));
        }
        // Events may be listed in any order, unlike keys. The stable sort keeps events with equal
        // times in the order of the file.
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const StateEvent& a, const StateEvent& b) { return a.time < b.time; });
        return true;
    }

    bool track(const Json& j, const std::string& at, float length, PoseTrack& t) {
        if (!r_.object(j, at, "an object of \"position\", \"euler\" and \"scale\" keys", {"position", "euler", "scale"}))
            return false;
        std::vector<Key<Vec3>> euler;
        if (!keys(At(j, "position"), at + ".position", length, t.position) ||
            !keys(At(j, "euler"), at + ".euler", length, euler) || !keys(At(j, "scale"), at + ".scale", length, t.scale))
            return false;
        // Each euler key becomes one rotation key at the same time, so the order and time checks
        // made in keys() hold for the rotations too.
        for (auto& k : euler) t.rotation.push_back({k.time, QuatFromEuler(k.value)});
        return true;
    }

    // Appends keys with strictly rising times within 0 to `length`. Times 0, 0.5, 1 pass for a
    // length of 1; 0, 0.5, 0.5 fail at the third key. A missing list leaves the channel without
    // keys.
    bool keys(const Json& j, const std::string& at, float length, std::vector<Key<Vec3>>& out) {
        if (j.is_null()) return true;
        static const std::string kKey = "a key [time in seconds, [x, y, z]]";
        if (!r_.list(j, at, "a list of keys [time, [x, y, z]]")) return false;
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string ai = Item(at, i);
            const Json& k = j[i];
            if (!k.is_array() || k.size() != 2 || !k[1].is_array() || k[1].size() != 3) return r_.fail(ai, kKey);
            auto time = JsonFloat(k[0]);
            // For the first key the lower bound is 0 and may be met exactly; for later keys
            // equality with the previous time is refused, so no two neighbouring keys have a zero
            // interval between them.
            const float last = out.empty() ? 0.0f : out.back().time;
            if (!time || *time < last || *time > length || (!out.empty() && *time == last))
                return r_.fail(ai + "[0]", "a time after the previous key's, from 0 to the state's length");
            Vec3 v;
            for (int c = 0; c < 3; ++c) {
                auto x = JsonFloat(k[1][c]);
                // The place names the component as well: a bad z in the second position key ends
                // in ".position[1][1][2]", meaning key 1, its value array, element 2.
                if (!x) return r_.fail(ai + "[1][" + std::to_string(c) + "]", "a number");
                v[c] = *x;
            }
            out.push_back({*time, v});
        }
        return true;
    }

    bool defaultState(const Json& j) {
        if (j.is_null()) return true;
        std::string n;
        if (!name(j, "defaultState", n)) return false;
        c_.defaultState = c_.stateIndex(n);
        return c_.defaultState >= 0 || r_.fail("defaultState", "the name of a state, not \"" + n + "\"");
    }

    bool transitions(const Json& list) {
        if (list.is_null()) return true;
        if (!r_.list(list, "transitions", "a list of transitions")) return false;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = Item("transitions", i);
            const Json& j = list[i];
            if (!r_.object(j, at, "a transition {\"from\", \"to\", ...}",
                           {"from", "to", "duration", "exitTime", "conditions"}))
                return false;
            AnimatorTransition t;
            std::string from, to;
            if (!name(At(j, "from"), at + ".from", from) || !name(At(j, "to"), at + ".to", to)) return false;
            // A `from` of -1 means "*", yet stateIndex also returns -1 for an unknown name. The
            // check below must therefore look at the text again to tell the two apart.
            t.from = from == "*" ? -1 : c_.stateIndex(from);
            if (from != "*" && t.from < 0) return r_.fail(at + ".from", "the name of a state or \"*\", not \"" + from + "\"");
            t.to = c_.stateIndex(to);
            if (t.to < 0) return r_.fail(at + ".to", "the name of a state, not \"" + to + "\"");
            if (!seconds(At(j, "duration"), at + ".duration", t.duration)) return false;
            if (const Json& e = At(j, "exitTime"); !e.is_null()) {
                auto v = JsonFloat(e);
                // Values above 1 are accepted, since a looping state's normalised time counts on
                // past its first end.
                if (!v || *v < 0) return r_.fail(at + ".exitTime", "a normalised time of 0 or more");
                t.exitTime = *v;
            }
            if (!conditions(At(j, "conditions"), at + ".conditions", t)) return false;
            c_.transitions.push_back(std::move(t));
        }
        return true;
    }

    bool conditions(const Json& list, const std::string& at, AnimatorTransition& t) {
        if (list.is_null()) return true;
        if (!r_.list(list, at, "a list of conditions")) return false;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string ai = Item(at, i);
            const Json& j = list[i];
            if (!r_.object(j, ai, "a condition {\"param\", \"is\", \"value\"}", {"param", "is", "value"})) return false;
            std::string p;
            if (!name(At(j, "param"), ai + ".param", p)) return false;
            TransitionCondition cond;
            cond.parameter = c_.parameterIndex(p);
            if (cond.parameter < 0) return r_.fail(ai + ".param", "the name of a parameter, not \"" + p + "\"");
            if (!condition(j, ai, c_.parameters[cond.parameter].type, cond)) return false;
            t.conditions.push_back(cond);
        }
        return true;
    }

    // The parameter's type decides which members are allowed. A trigger takes neither "is" nor
    // "value", a bool takes only "is": true or false, and a number needs both, as in "is": ">",
    // "value": 0.5.
    bool condition(const Json& j, const std::string& at, ParameterType type, TransitionCondition& cond) {
        const Json& is = At(j, "is");
        const Json& value = At(j, "value");
        if (type == ParameterType::Trigger) {
            cond.op = ConditionOp::Triggered;
            return (is.is_null() && value.is_null()) || r_.fail(at, "no \"is\" or \"value\" for a trigger");
        }
        if (type == ParameterType::Bool) {
            auto b = r_.boolean(is, at + ".is", "true or false for a bool");
            // The fallback of true only fills the field when "is" is not a bool; the return below
            // then fails the read.
            cond.op = b.value_or(true) ? ConditionOp::IsTrue : ConditionOp::IsFalse;
            return b && (value.is_null() || r_.fail(at + ".value", "no value for a bool"));
        }
        static constexpr std::pair<const char*, ConditionOp> kOps[] = {
            {">", ConditionOp::Greater}, {"<", ConditionOp::Less}, {"==", ConditionOp::Equals}, {"!=", ConditionOp::NotEquals}};
        // A missing or non-text operator falls through to the same error as an unknown one,
        // because it matches no entry of kOps.
        const std::string op = JsonText(is).value_or("");
        auto it = std::find_if(std::begin(kOps), std::end(kOps), [&](auto& o) { return op == o.first; });
        if (it == std::end(kOps)) return r_.fail(at + ".is", "\">\", \"<\", \"==\" or \"!=\"");
        cond.op = it->second;
        if (type == ParameterType::Int) {
            // Uses the same 24-bit range as integer defaults, so the float stored here equals the
            // written integer and == and != compare exactly.
            auto v = r_.integer(value, at + ".value", "an integer", -(1 << 24), 1 << 24);
            cond.value = static_cast<float>(v.value_or(0));
            return v.has_value();
        }
        auto v = JsonFloat(value);
        cond.value = v.value_or(0);
        return v || r_.fail(at + ".value", "a number");
    }

    // Writes `out` only on success. A required name that is missing arrives as null and gets the
    // same error as an empty one.
    bool name(const Json& j, const std::string& at, std::string& out) {
        auto t = JsonText(j);
        if (!t || t->empty()) return r_.fail(at, "a non-empty name");
        out = *t;
        return true;
    }

    // Leaves `out` untouched when the member is absent, so the default set in the controller's own
    // types applies.
    bool seconds(const Json& j, const std::string& at, float& out) {
        if (j.is_null()) return true;
        auto v = JsonFloat(j);
        if (!v || *v < 0) return r_.fail(at, "a time in seconds, 0 or more");
        out = *v;
        return true;
    }

    static constexpr const char* kTypes = "\"int\", \"float\", \"bool\" or \"trigger\"";
    JsonReader r_;
    // Serves as both output and lookup table: names are resolved against what earlier steps have
    // already put into it.
    AnimatorController& c_;
};

// The controller is filled through a non-const pointer and handed out as const, so one loaded
// controller can be shared without its users changing it. On failure the partly filled object is
// released here.
std::shared_ptr<const AnimatorController> FromJson(const Json& root, const std::string& displayName,
                                                   std::string& error) {
    auto c = std::make_shared<AnimatorController>();
    c->file = displayName;
    ControllerReader reader(displayName, *c);
    if (!reader.read(root)) {
        error = reader.error();
        return nullptr;
    }
    error.clear();
    return c;
}

}  // namespace

std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::filesystem::path& path,
                                                                 const std::string& displayName,
                                                                 std::string& error) {
    const Json root = ReadJsonFile(path, displayName, error);
    // The parse result is returned by value, so `error` is the only sign of failure, and it must
    // be tested before `root` is used.
    if (!error.empty()) return nullptr;
    return FromJson(root, displayName, error);
}

std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view text,
                                                                  const std::string& displayName,
                                                                  std::string& error) {
    const Json root = ReadJsonText(text, displayName, error);
    if (!error.empty()) return nullptr;
    return FromJson(root, displayName, error);
}

}  // namespace engine
