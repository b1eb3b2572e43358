/*
 * Turns scenario JSON into a Scenario, or into one error text and no Scenario. The two public
 * parsers read the JSON and pass its root to ParseScenario, which checks the set-up members and
 * the prefs, then hands the step list to ReadStep one entry at a time. ReadStep finds the step's
 * action, sets its kind and lets ReadAction read the value by that kind. One JsonReader goes
 * through the whole parse and carries the failure state: helpers report to it and return a
 * fallback such as 0 or an empty text, so their results mean something only while failed() is
 * false. ParseScenario looks at that state at the end and drops the half-filled Scenario if
 * anything failed.
 */
#include "game/Scenario.h"

#include "engine/json/JsonReader.h"
#include "game/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

using engine::Json;
using engine::JsonReader;

// The names run parallel to kActionKinds: ReadStep finds an index here and takes the kind at the
// same index there. A new action needs an entry at the same position in both arrays, plus a case
// in ReadAction.
const char* const kActions[] = {"wait",     "wait_frames", "wait_for",    "click",     "toggle",   "touch",
                                "drag",     "mouse",       "key",         "tilt",      "button",   "axis",
                                "call",     "advance_clock", "dump",      "quit",      "snapshot", "bot",
                                "key_down", "key_up",      "button_down", "button_up", "screen_size", "input",
                                "http"};
constexpr Step::Kind kActionKinds[] = {
    Step::Kind::Wait,    Step::Kind::WaitFrames, Step::Kind::WaitFor,    Step::Kind::Click,    Step::Kind::Toggle,
    Step::Kind::Touch,   Step::Kind::Drag,       Step::Kind::Mouse,      Step::Kind::Key,      Step::Kind::Tilt,
    Step::Kind::Button,  Step::Kind::Axis,       Step::Kind::Call,       Step::Kind::AdvanceClock,
    Step::Kind::Dump,    Step::Kind::Quit,       Step::Kind::Snapshot,   Step::Kind::Bot,
    Step::Kind::KeyDown, Step::Kind::KeyUp,      Step::Kind::ButtonDown, Step::Kind::ButtonUp,
    Step::Kind::ScreenSize, Step::Kind::Input, Step::Kind::Http};
// Compares only the lengths, so a forgotten entry stops the build, but two swapped entries compile
// and give a step the wrong kind.
static_assert(std::size(kActions) == std::size(kActionKinds));

// Builds the list for error messages from kActions itself, so a new action shows up there without
// further work. The first name gets no comma: "wait", "wait_frames" and so on.
std::string ActionList() {
    std::string list;
    for (const char* a : kActions) list += (list.empty() ? "\"" : ", \"") + std::string(a) + "\"";
    return list;
}

// A picture's name: it becomes a file name, so only letters, digits, "-", "_" and ".".
std::string SnapshotName(JsonReader& c, const Json& v, const std::string& at) {
    static constexpr const char* kExpected = "a picture name of letters, digits, \"-\", \"_\" and \".\"";
    const std::string name = c.text(v, at, kExpected).value_or("");
    // The length is tested first because front() on an empty string is undefined. Refusing a
    // leading dot rules out "." and "..", and 100 characters pass where 101 do not. The lambda
    // takes unsigned char because isalnum is undefined for negative values, which plain char can
    // give for non-ASCII bytes.
    const bool fits = !name.empty() && name.size() <= 100 && name.front() != '.' &&
                      std::all_of(name.begin(), name.end(), [](unsigned char ch) {
                          return std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.';
                      });
    // When the value was no text, the reader has already failed, and this test keeps the name
    // check from reporting on top of it.
    if (!fits && !c.failed()) c.fail(at, kExpected);
    return name;
}

// The member `name` of `j`, or null when absent.
Json Member(const Json& j, const char* name) {
    // An absent member and one written as null come out the same. Callers pass the result straight
    // to a typed read, so a missing required member meets the same check as one of the wrong type.
    auto it = j.find(name);
    return it == j.end() ? Json() : *it;
}

// Returns an empty text both for a value that is no text and for an empty one, so the caller
// learns of failure from the reader and not from the result. The added "not empty" is reported
// only when a text was read.
std::string NonEmptyText(JsonReader& c, const Json& j, const std::string& place, const std::string& expected) {
    auto t = c.text(j, place, expected);
    if (t && t->empty()) c.fail(place, expected + ", not empty");
    return t.value_or("");
}

engine::Vec2 Point(JsonReader& c, const Json& j, const std::string& place) {
    // The order of the tests matters: the elements are looked at only once the value is known to
    // be an array of exactly two, since indexing a const array past its end is undefined.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
        c.fail(place, "a point [x, y] in screen pixels");
        return engine::Vec2(0);
    }
    return {j[0].get<float>(), j[1].get<float>()};
}

// "x" and "y" of a pointer step, required or optional.
void Position(JsonReader& c, const Json& j, const std::string& place, bool required, Step& s) {
    // One coordinate is enough to count as given, and then both are read, so {"x": 5} without "y"
    // does not pass as a step without a position. With neither, an optional position leaves
    // hasPosition false.
    const bool given = j.contains("x") || j.contains("y");
    if (!given && !required) return;
    const auto x = c.number(Member(j, "x"), place + ".x", "a number of screen pixels");
    const auto y = c.number(Member(j, "y"), place + ".y", "a number of screen pixels");
    s.from = {static_cast<float>(x.value_or(0)), static_cast<float>(y.value_or(0))};
    s.hasPosition = true;
}

int Finger(JsonReader& c, const Json& j, const std::string& place) {
    // Finger 0 is the default, so a scenario with a single touch need not name one. The bounds
    // passed below are those of int, which keeps the cast from changing the id.
    if (!j.contains("finger")) return 0;
    // Any id a device gives: a touch screen's ids are large numbers.
    return static_cast<int>(
        c.integer(j["finger"], place + ".finger", "a finger id (an integer within 32 bits)", INT_MIN, INT_MAX)
            .value_or(0));
}

// "on": the path of what a recorded press reached.
void PressOn(JsonReader& c, const Json& j, const std::string& place, Step& s) {
    if (j.contains("on")) s.pressOn = NonEmptyText(c, j["on"], place + ".on", "the path of the object the press reached");
}

// Declared ahead because the two readers call each other: ReadStep calls ReadAction, and
// ReadAction calls ReadStep for the entries of an "input" list.
void ReadStep(JsonReader& c, const Json& j, const std::string& place, Step& s);

void ReadCondition(JsonReader& c, const Json& j, const std::string& place, WaitCondition& w) {
    static const char* const kConditions = "one condition: \"screen\", \"scene\", \"log\", \"native_out\", "
                                           "\"text\", \"active\", \"animator\", \"contact\" or \"sound\"";
    // Exactly one member is required, which also makes begin() below valid: an empty object has no
    // first member to take a key from.
    if (!j.is_object() || j.size() != 1) {
        c.fail(place, kConditions);
        return;
    }
    const std::string key = j.begin().key();
    const Json& v = j.begin().value();
    const std::string at = place + "." + key;
    if (key == "screen") {
        w.kind = WaitCondition::Kind::Screen;
        w.subject = NonEmptyText(c, v, at, "a screen name");
    } else if (key == "scene") {
        w.kind = WaitCondition::Kind::Scene;
        if (v.is_string()) {
            // -1 marks a scene given by name. It cannot be mistaken for a build index, because the
            // numeric branch asks for 0 or more.
            w.number = -1;
            w.subject = NonEmptyText(c, v, at, "a build index, 0 or more, or a scene name");
        } else {
            w.number = c.integer(v, at, "a build index, 0 or more, or a scene name", 0).value_or(0);
        }
    } else if (key == "log") {
        w.kind = WaitCondition::Kind::Log;
        // Unlike most subjects, this goes through text() and not NonEmptyText, so an empty log
        // line can be waited for. The label text under "is" is read the same way, to allow waiting
        // until a label is blank.
        w.subject = c.text(v, at, "the exact text of a log line").value_or("");
    } else if (key == "native_out") {
        w.kind = WaitCondition::Kind::NativeOut;
        w.number = c.integer(v, at, "a message number").value_or(0);
    } else if (key == "text") {
        w.kind = WaitCondition::Kind::Text;
        // A value of the wrong shape ends the read here, before its members are looked up.
        if (!c.object(v, at, "an object {\"path\": object path, \"is\": text}", {"path", "is"})) return;
        w.subject = NonEmptyText(c, Member(v, "path"), at + ".path", "the path of a text label");
        w.expected = c.text(Member(v, "is"), at + ".is", "the text the label shows").value_or("");
    } else if (key == "active") {
        w.kind = WaitCondition::Kind::Active;
        w.subject = NonEmptyText(c, v, at, "an object path");
    } else if (key == "sound") {
        w.kind = WaitCondition::Kind::Sound;
        w.subject = NonEmptyText(c, v, at, "the path of a sound clip");
    } else if (key == "animator") {
        w.kind = WaitCondition::Kind::Animator;
        if (!c.object(v, at, "an object {\"path\": object path, \"state\": state name}", {"path", "state"})) return;
        w.subject = NonEmptyText(c, Member(v, "path"), at + ".path", "the path of an object with an animator");
        w.expected = NonEmptyText(c, Member(v, "state"), at + ".state", "the name of an animator state");
    } else if (key == "contact") {
        w.kind = WaitCondition::Kind::Contact;
        if (!c.object(v, at, "an object {\"a\": object path, \"b\": object path (optional)}", {"a", "b"})) return;
        w.subject = NonEmptyText(c, Member(v, "a"), at + ".a", "the path of an object in the contact");
        // Without "b" the expected text stays empty, which stands for contact with any object. An
        // empty "b" written out is refused, so leaving it out is the one way to say that.
        if (v.contains("b")) w.expected = NonEmptyText(c, v["b"], at + ".b", "the path of the other object");
    } else {
        c.fail(at, kConditions);
    }
}

// A number of seconds a run can reach, 0 (or, `positive`, more than 0) to
// kMaxRunSeconds.
std::optional<double> RunSeconds(JsonReader& c, const Json& v, const std::string& at, bool positive) {
    // The limit is spelled out in these texts as well as in kMaxRunSeconds, so a change to the
    // constant must be made here too.
    const char* expected = positive ? "a number of seconds, more than 0 and at most 1000000000"
                                    : "a number of seconds, 0 to 1000000000";
    const auto t = c.number(v, at, expected, 0);
    // The reader is given only the lower bound 0, so the upper bound and the stricter "more than
    // 0" are tested here. With `positive`, 0 is refused and 0.5 passes; without it, 0 passes too.
    // An empty `t` has been dealt with by the reader, so only a value that was read is reported.
    if (!t || (positive && *t <= 0) || *t > kMaxRunSeconds) {
        if (t) c.fail(at, expected);
        return std::nullopt;
    }
    return t;
}

// Expects s.kind to be set already, since it decides both how `v` is read and which fields of the
// step are filled. ParseScenario also calls it directly for the top-level "screen_size".
void ReadAction(JsonReader& c, const Json& v, const std::string& at, Step& s) {
    using K = Step::Kind;
    switch (s.kind) {
        case K::Wait: s.seconds = RunSeconds(c, v, at, false).value_or(0); break;
        case K::WaitFrames: s.frames = c.integer(v, at, "a number of frames, 0 or more", 0).value_or(0); break;
        case K::WaitFor: ReadCondition(c, v, at, s.condition); break;
        case K::Click:
        case K::Toggle: s.name = NonEmptyText(c, v, at, "an object path"); break;
        case K::Key:
        case K::KeyDown:
        case K::KeyUp: s.name = NonEmptyText(c, v, at, "a key name"); break;
        case K::Button:
        case K::ButtonDown:
        case K::ButtonUp: s.name = NonEmptyText(c, v, at, "a virtual button name"); break;
        case K::ScreenSize:
            s.to = Point(c, v, at);
            // Point has reported a malformed pair already, so the range is looked at only after a
            // good read. [720, 1280] passes and [0, 1280] does not; fractions within the range are
            // accepted.
            if (!c.failed() && !(s.to.x >= 1 && s.to.y >= 1 && s.to.x <= 100000 && s.to.y <= 100000))
                c.fail(at, "a screen size [width, height], 1 to 100000 pixels");
            break;
        case K::Input:
            if (!v.is_array()) {
                c.fail(at, "a list of input steps seen in one frame");
                break;
            }
            // Stops at the first entry that fails. An empty list is accepted and gives a step
            // without inputs. Places nest, so the first entry of the fourth step is named
            // "steps[3].input[0]".
            for (size_t i = 0; !c.failed() && i < v.size(); ++i) {
                const std::string entry = at + "[" + std::to_string(i) + "]";
                s.inputs.emplace_back();
                ReadStep(c, v[i], entry, s.inputs.back());
                // The kind is known only after ReadStep has run, so the entry is parsed first and
                // judged afterwards. isInput() is false for Input itself, which keeps these lists
                // one level deep.
                if (!c.failed() && !s.inputs.back().isInput())
                    c.fail(entry, "an input step (touch, mouse, key, key_down, key_up, button, button_down, "
                                  "button_up, tilt, axis, screen_size)");
            }
            break;
        case K::Dump: s.name = c.text(v, at, "a label").value_or(""); break;
        case K::Snapshot: s.name = SnapshotName(c, v, at); break;
        case K::AdvanceClock: s.seconds = RunSeconds(c, v, at, false).value_or(0); break;
        case K::Quit:
            // Compares JSON values, so type counts as well: 1 and "true" are refused, and so is
            // false, which would otherwise read as a request not to quit.
            if (v != Json(true)) c.fail(at, "true");
            break;
        case K::Bot: s.on = c.boolean(v, at, "true (the bot plays) or false (it stops)").value_or(false); break;
        case K::Tilt:
            if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
                c.fail(at, "an acceleration [x, y, z]");
            else
                s.tilt = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
            break;
        case K::Axis:
            if (!v.is_object() || v.empty()) c.fail(at, "an object of axis names and values");
            // The failed() test must come before it.key(): for an array or a plain value the check
            // above has failed, and asking such an iterator for a key throws.
            for (auto it = v.begin(); !c.failed() && it != v.end(); ++it)
                if (auto x = c.number(it.value(), at + "." + it.key(), "a number"))
                    s.axes.emplace_back(it.key(), static_cast<float>(*x));
            break;
        case K::Touch: {
            if (!c.object(v, at, "an object {\"phase\", \"x\", \"y\", \"finger\"}",
                          {"phase", "x", "y", "finger", "on"}))
                break;
            static const char* const kPhases = "\"began\", \"moved\", \"stationary\", \"ended\" or \"cancelled\"";
            const std::string phase = c.text(Member(v, "phase"), at + ".phase", kPhases).value_or("");
            using P = engine::TouchPhase;
            if (phase == "began") s.phase = P::Began;
            else if (phase == "moved") s.phase = P::Moved;
            else if (phase == "stationary") s.phase = P::Stationary;
            else if (phase == "ended") s.phase = P::Ended;
            else if (phase == "cancelled") s.phase = P::Cancelled;
            else c.fail(at + ".phase", kPhases);
            // Only began and moved need coordinates. The other phases may leave them out, and
            // hasPosition then tells that `from` holds no real position.
            Position(c, v, at, s.phase == P::Began || s.phase == P::Moved, s);
            s.finger = Finger(c, v, at);
            PressOn(c, v, at, s);
            break;
        }
        case K::Drag:
            if (!c.object(v, at, "an object {\"from\": [x, y], \"to\": [x, y], \"frames\", \"finger\"}",
                          {"from", "to", "frames", "finger"}))
                break;
            // Both ends are required: an absent one arrives as null, which Point refuses.
            s.from = Point(c, Member(v, "from"), at + ".from");
            s.to = Point(c, Member(v, "to"), at + ".to");
            // A drag without "frames" moves over 10 frames. A written count must be at least 1, so
            // a drag cannot have zero frames of movement.
            s.frames = v.contains("frames")
                           ? c.integer(v["frames"], at + ".frames", "a number of frames, 1 or more", 1).value_or(1)
                           : 10;
            s.finger = Finger(c, v, at);
            break;
        case K::Mouse: {
            if (!c.object(v, at, "an object {\"button\": \"down\", \"up\" or \"move\", \"x\", \"y\"}",
                          {"button", "x", "y", "on"}))
                break;
            const std::string b =
                c.text(Member(v, "button"), at + ".button", "\"down\", \"up\" or \"move\"").value_or("");
            if (b == "down") s.mouse = Step::MouseAction::Down;
            else if (b == "up") s.mouse = Step::MouseAction::Up;
            else if (b == "move") s.mouse = Step::MouseAction::Move;
            else c.fail(at + ".button", "\"down\", \"up\" or \"move\"");
            // The position is required for all three actions, "up" included, unlike a touch that
            // ended.
            Position(c, v, at, true, s);
            PressOn(c, v, at, s);
            break;
        }
        case K::Http: {
            if (!c.object(v, at, "an object {\"request\", \"url\", \"polls\", \"status\", \"error\", \"body\"}",
                          {"request", "url", "polls", "status", "error", "body"}))
                break;
            engine::HttpAnswer& a = s.http;
            // "request", "url" and "polls" are required. The three members after them are read
            // only when present, and otherwise keep the values HttpAnswer starts with.
            a.request = c.integer(Member(v, "request"), at + ".request", "the request's number, 0 or more", 0).value_or(0);
            a.url = NonEmptyText(c, Member(v, "url"), at + ".url", "the request's URL");
            a.polls = c.integer(Member(v, "polls"), at + ".polls", "a number of polls, 0 or more", 0).value_or(0);
            if (v.contains("status"))
                a.status = static_cast<long>(
                    c.integer(v["status"], at + ".status", "an HTTP status, 0 (none) to 999", 0, 999).value_or(0));
            if (v.contains("error")) a.error = c.text(v["error"], at + ".error", "the request's error").value_or("");
            if (v.contains("body")) a.body = c.text(v["body"], at + ".body", "the answer's body").value_or("");
            break;
        }
        case K::Call:
            if (!c.object(v, at, "an object {\"object\", \"component\", \"method\", \"arg\"}",
                          {"object", "component", "method", "arg"}))
                break;
            s.name = NonEmptyText(c, Member(v, "object"), at + ".object", "an object path");
            if (v.contains("component"))
                s.component = NonEmptyText(c, v["component"], at + ".component", "a component class name");
            s.method = NonEmptyText(c, Member(v, "method"), at + ".method", "a registered method name");
            // Kept as JSON so that an integer, a number with a fraction and a text stay distinct.
            // An absent "arg" becomes null, which means a call without an argument; booleans,
            // lists and objects are refused.
            s.arg = Member(v, "arg");
            if (!s.arg.is_null() && !s.arg.is_number() && !s.arg.is_string())
                c.fail(at + ".arg", "one argument: an integer, a number or a text");
            break;
    }
}

void ReadStep(JsonReader& c, const Json& j, const std::string& place, Step& s) {
    s.place = place;
    // Invalid UTF-8 is replaced in this copy; with the default handler dump() would throw on it.
    // The text is for messages, so the loss does not touch the values read from `j`.
    s.written = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (!j.is_object()) {
        c.fail(place, "a step object with one action (" + ActionList() + ")");
        return;
    }
    int found = -1;
    // Goes on after the first match to catch a second action, so {"click": "A", "wait": 1} is an
    // error and not a silent choice. Keys are compared whole: "wait_for" does not match "wait".
    for (size_t i = 0; i < std::size(kActions); ++i) {
        if (!j.contains(kActions[i])) continue;
        if (found >= 0) {
            c.fail(place, std::string("one action per step, not both \"") + kActions[found] + "\" and \"" +
                              kActions[i] + "\"");
            return;
        }
        found = static_cast<int>(i);
    }
    if (found < 0) {
        c.fail(place, "one action (" + ActionList() + ")");
        return;
    }
    s.kind = kActionKinds[found];
    const bool waitFor = s.kind == Step::Kind::WaitFor;
    // "timeout" is on the list of permitted members only for wait_for. The check comes before any
    // value is read.
    if (!(waitFor ? c.onlyMembers(j, place, {kActions[found], "timeout", "optional"})
                  : c.onlyMembers(j, place, {kActions[found], "optional"})))
        return;
    if (j.contains("optional")) {
        if (!j["optional"].is_boolean())
            c.fail(place + ".optional", "true or false");
        else
            s.optional = j["optional"].get<bool>();
    }
    ReadAction(c, j[kActions[found]], place + "." + kActions[found], s);
    // `seconds` serves as the timeout here, which ReadCondition leaves alone. Without "timeout" it
    // is 60, with 2.5 it is 2.5, and 0 is an error because the timeout must be positive.
    if (waitFor) {
        s.seconds = kDefaultWaitTimeout;
        if (j.contains("timeout")) {
            s.seconds = RunSeconds(c, j["timeout"], place + ".timeout", true).value_or(kDefaultWaitTimeout);
        }
    }
}

// Takes an already parsed root, so text and file input share the same rules. It leaves `folder`
// empty, since it knows only the display name and not a path.
std::optional<Scenario> ParseScenario(const Json& root, std::string displayName, std::string& error) {
    JsonReader c(displayName);
    Scenario sc;
    sc.file = std::move(displayName);
    c.object(root, "the top level", "a JSON object with \"steps\"",
             {"device", "data_dir", "prefs", "fps", "clock", "boot", "scene", "screen_size", "window_input", "steps"});
    if (!c.failed()) {
        // An object is kept unread in deviceFile, while anything else must be a non-empty text and
        // goes to `device`. At most one of the two is therefore set.
        if (root.contains("device") && root["device"].is_object())
            sc.deviceFile = root["device"];  // read as a device file when the run starts
        else if (root.contains("device"))
            sc.device = NonEmptyText(c, root["device"], "device",
                                     "a device file, a device name, \"none\" or a device file's members");
        // An explicit null is treated like an absent member: dataDir stays unset in both cases.
        if (root.contains("data_dir") && !root["data_dir"].is_null())
            sc.dataDir = NonEmptyText(c, root["data_dir"], "data_dir", "a folder, or null for a fresh one");
        if (root.contains("fps"))
            sc.fps = static_cast<int>(
                c.integer(root["fps"], "fps", "frames per second, 1 to 1000", 1, 1000).value_or(60));
        if (root.contains("clock")) {
            // Within what the game's dates count (whole seconds in 64 bits), with room
            // for the run's own time.
            sc.clock = c.number(root["clock"], "clock", "Unix seconds, -1e15 to 1e15", -1e15);
            // The reader was given only the lower bound, so the upper one is tested by hand.
            if (sc.clock && *sc.clock > 1e15) c.fail("clock", "Unix seconds, -1e15 to 1e15");
        }
        if (root.contains("boot")) sc.boot = NonEmptyText(c, root["boot"], "boot", "a start-up scene name");
        if (root.contains("scene")) sc.scene = NonEmptyText(c, root["scene"], "scene", "the name of a scene to start in");
        if (root.contains("screen_size")) {
            // A throwaway step lets the top-level size share the 1 to 100000 limits of the
            // "screen_size" action; only its `to` is kept.
            Step size;
            size.kind = Step::Kind::ScreenSize;
            ReadAction(c, root["screen_size"], "screen_size", size);
            sc.screenSize = size.to;
        }
        if (root.contains("window_input"))
            sc.windowInput = c.boolean(root["window_input"], "window_input",
                                       "true (the player's input reaches the game) or false (a replay)")
                                 .value_or(true);
    }
    if (auto prefs = root.find("prefs"); !c.failed() && prefs != root.end()) {
        if (!prefs->is_object()) c.fail("prefs", "an object of keys and values");
        for (auto it = prefs->begin(); !c.failed() && it != prefs->end(); ++it) {
            const Json& v = it.value();
            const std::string at = "prefs." + it.key();
            // The result is dropped on purpose: the call only checks the range, and the JSON value
            // itself is stored below so that its type survives. 120 stays an integer and 3.7 a
            // float, while 3000000000 is refused as too large for 32 bits.
            if (v.is_number_integer())
                c.integer(v, at, "an integer within 32 bits, a number with a fraction or a text", INT_MIN, INT_MAX);
            else if (!v.is_number_float() && !v.is_string())
                c.fail(at, "an integer, a number with a fraction (a float) or a text");
            sc.prefs.emplace_back(it.key(), v);
        }
    }
    if (auto steps = root.find("steps"); !c.failed() && steps != root.end()) {
        if (!steps->is_array()) c.fail("steps", "a list of steps");
        for (size_t i = 0; !c.failed() && i < steps->size(); ++i) {
            // The step is added first and filled in place. A failed read leaves a partial step at
            // the end, which is dropped with the whole scenario below.
            sc.steps.emplace_back();
            ReadStep(c, (*steps)[i], "steps[" + std::to_string(i) + "]", sc.steps.back());
        }
    }
    if (c.failed()) {
        error = c.error();
        return std::nullopt;
    }
    return sc;
}

}  // namespace

// Used to judge the entries of an "input" list. Drag is left out because it spans several frames,
// and a kind added later counts as no input until it is listed here.
bool Step::isInput() const {
    switch (kind) {
        case Kind::Touch: case Kind::Mouse: case Kind::Key: case Kind::KeyDown: case Kind::KeyUp:
        case Kind::Button: case Kind::ButtonDown: case Kind::ButtonUp: case Kind::Tilt: case Kind::Axis:
        case Kind::ScreenSize: return true;
        default: return false;
    }
}

std::optional<Scenario> ParseScenarioText(const std::string& text, std::string displayName, std::string& error) {
    // Success is judged by `error` and not by `root`, so a read error returns before the
    // scenario's own checks. The name is still needed for this call and may be moved only
    // afterwards.
    const Json root = engine::ReadJsonText(text, displayName, error);
    if (!error.empty()) return std::nullopt;
    return ParseScenario(root, std::move(displayName), error);
}

std::optional<Scenario> ParseScenarioFile(const std::filesystem::path& path, std::string displayName,
                                          std::string& error) {
    const Json root = engine::ReadJsonFile(path, displayName, error);
    if (!error.empty()) return std::nullopt;
    auto sc = ParseScenario(root, std::move(displayName), error);
    // Set only on success and only for files. "runs/a.json" gives "runs", while a bare file name
    // gives an empty folder.
    if (sc) sc->folder = path.parent_path();
    return sc;
}
