#pragma once
// Scenario files: what a headless run sets up and the steps it plays (JSON).
//
//   {"device": "assets/devices/oppo.json",   a device file, a name under
//                                            assets/devices/, "none", or the
//                                            members of a device file in place
//    "data_dir": null,                       the preferences folder (null: a fresh
//                                            temporary one)
//    "prefs": {"Coins": 120, "SteerSpeed": 3.7, "nextPowerUp": "1767000300"},
//    "fps": 60, "clock": 1767000000, "boot": "channel", "scene": "Garage",
//    "screen_size": [720, 1280],             the screen's size, held through the run
//    "window_input": false,                  the player's input in a window is off
//                                            (a replay)
//    "steps": [ ... ]}
//
// Every member is optional. Prefs are stored before the game starts: an integer as an
// integer, a number with a fraction as a float, a string as a text.
//
// Steps, one action each (see README "Running the game" for the whole list); any
// step may add "optional": true, so that a step that cannot be done (a wait that
// times out, an object that is not there) is skipped instead of ending the run:
//   waiting      {"wait": s}, {"wait_frames": n},
//                {"wait_for": {<condition>}, "timeout": s} with one condition of
//                "screen", "scene", "log", "native_out", "text" {"path", "is"}, "active"
//   pointer      {"click": path}, {"toggle": path},
//                {"touch": {"phase", "x", "y", "finger"}},
//                {"drag": {"from": [x, y], "to": [x, y], "frames": n, "finger"}},
//                {"mouse": {"button": "down" | "up" | "move", "x", "y"}}
//   other input  {"key": name}, {"key_down": name}, {"key_up": name},
//                {"button": name}, {"button_down": name}, {"button_up": name},
//                {"tilt": [x, y, z]}, {"axis": {name: value, ...}},
//                {"screen_size": [w, h]};
//                {"input": [<input step>, ...]}: several of them in one frame (what
//                a recording writes; see SessionRecorder.h)
//   the game     {"call": {"object", "component", "method", "arg"}},
//                {"advance_clock": s}, {"dump": label}, {"quit": true},
//                {"bot": true | false} (hands the player the scene has, the character
//                or the bike, to that mode's bot, in this scene and the ones that
//                follow / takes it back)
//   recorded     {"http": {"request", "url", "polls", "status", "error", "body"}}: the
//                answer a request got; a scenario that has one answers every
//                request from them, never from the network (HttpAnswers.h)
#include "engine/core/ClassRegistry.h"
#include "engine/core/Math.h"
#include "engine/http/HttpAnswers.h"
#include "engine/input/Input.h"
#include "engine/json/Json.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct WaitCondition {
    enum class Kind { Screen, Scene, Log, NativeOut, Text, Active, Animator, Contact, Sound };
    Kind kind = Kind::Screen;
    // screen name, scene name, log text, the object path of text/active/animator, contact's "a",
    // the clip of a sound
    std::string subject;
    std::string expected;  // text: what the label must show; animator: the state's name; contact: "b" (empty: any)
    int64_t number = 0;    // scene: build index (-1 when given by name); native_out: message number
};

struct Step {
    enum class Kind {
        Wait, WaitFrames, WaitFor, Click, Toggle, Touch, Drag, Mouse,
        Key, Tilt, Button, Axis, Call, AdvanceClock, Dump, Quit, Snapshot, Bot,
        KeyDown, KeyUp, ButtonDown, ButtonUp, ScreenSize, Input, Http
    };
    enum class MouseAction { Down, Up, Move };

    Kind kind = Kind::Wait;
    std::string place;    // "steps[3]", for messages
    std::string written;  // the step as written (compact JSON), for messages
    bool optional = false;  // "optional": true: a step that cannot be done is skipped

    double seconds = 0;     // wait, wait_for's timeout (default 60), advance_clock
    int64_t frames = 0;     // wait_frames; drag: frames of movement
    WaitCondition condition;
    std::string name;       // click/toggle path, key, virtual button, dump label, call's object, snapshot name
    std::string component;  // call: class name, empty for the first one with the method
    std::string method;     // call
    engine::Json arg;       // call: the one argument, null for none
    engine::TouchPhase phase = engine::TouchPhase::Began;
    MouseAction mouse = MouseAction::Down;
    int finger = 0;
    engine::Vec2 from{0};   // touch, mouse: the position; drag: the start
    engine::Vec2 to{0};     // drag: the end; screen_size: the size
    bool hasPosition = false;
    engine::Vec3 tilt{0};
    std::vector<std::pair<std::string, float>> axes;
    bool on = false;        // bot: hand the player to it (true) or take it back
    // touch (began), mouse (down): the path of what the press reached when it was
    // recorded; the replay stops when it reaches anything else.
    std::optional<std::string> pressOn;
    std::vector<Step> inputs;  // input: the steps fed in its one frame
    engine::HttpAnswer http;   // http: a recorded answer

    // Whether the step is input the game sees in one frame (and may be one of an
    // "input" step's list).
    bool isInput() const;
};

struct Scenario {
    std::string file;                     // as given, for messages
    std::filesystem::path folder;         // its folder, where its relative paths are looked up
    std::optional<std::string> device;
    engine::Json deviceFile;              // the device file's members given in place (null: none)
    std::optional<std::string> dataDir;
    std::vector<std::pair<std::string, engine::Json>> prefs;
    std::optional<int> fps;
    std::optional<double> clock;
    std::optional<std::string> boot;
    std::optional<std::string> scene;     // start in this scene by name (see SceneStart.h)
    std::optional<engine::Vec2> screenSize;  // the screen's size in pixels, held through the run
    bool windowInput = true;              // false: in a window, the player's input does not reach the game
    std::vector<Step> steps;
};

inline constexpr double kDefaultWaitTimeout = 60;

// Parses a scenario. On failure returns nullopt and sets `error` to a message that
// names the file, the place in it and what was expected.
std::optional<Scenario> ParseScenarioFile(const std::filesystem::path& path, std::string displayName,
                                          std::string& error);
std::optional<Scenario> ParseScenarioText(const std::string& text, std::string displayName, std::string& error);
