/*
 * Feeds texts to the scenario parser and argument lists to the command line parser, and checks
 * both what they refuse and what they read. Both parsers report failure through an error text,
 * which the tables of bad input pin down because it is what tells a user where to look. The
 * scenario errors are compared by their beginning, the command line errors in full. Nothing is run
 * and no file is opened: the parser gets the scenario's text directly, and "s.json" is just the
 * name it puts in front of its errors.
 */
#include "game/CommandLine.h"
#include "game/Scenario.h"

#include <gtest/gtest.h>

namespace {

// An error reads as file name, place, then what was expected. The place is a path such as
// steps[0].input[1], with indexes from 0, once the JSON itself could be read; before that it is a
// line and a column.
TEST(ScenarioFile, MalformedFilesNameThePlaceAndWhatWasExpected) {
    // Pairs of a scenario text and the start of its error. Two kinds of oversized number differ:
    // 1e300 fits a double, so it parses and fails the range of its member, while -1e400 does not
    // fit and fails as malformed JSON at column 21, where the number starts. The preference
    // 3000000000 is refused because a signed 32-bit integer ends at 2147483647. With two actions
    // in one step the error names "wait" before "click", although the text has them the other way
    // round.
    const std::pair<const char*, const char*> cases[] = {
        {R"([1])", "s.json: the top level: expected a JSON object with \"steps\""},
        {R"({"stpes": []})",
         "s.json: the top level: expected no member \"stpes\" (members here: \"device\", \"data_dir\", \"prefs\", "
         "\"fps\", \"clock\", \"boot\", \"scene\", \"screen_size\", \"window_input\", \"steps\")"},
        {R"({"screen_size": [0, 1280]})", "s.json: screen_size: expected a screen size [width, height], 1 to 100000"},
        {R"({"window_input": "no"})", "s.json: window_input: expected true (the player's input reaches the game)"},
        {R"({"steps": [{"input": [{"key": "W"}, {"wait": 1}]}]})",
         "s.json: steps[0].input[1]: expected an input step (touch, mouse, key"},
        {R"({"steps": [{"input": {"key": "W"}}]})", "s.json: steps[0].input: expected a list of input steps"},
        {R"({"steps": [{"key_down": ""}]})", "s.json: steps[0].key_down: expected a key name, not empty"},
        {R"({"steps": [{"mouse": {"button": "down", "x": 1, "y": 2, "on": 5}}]})",
         "s.json: steps[0].mouse.on: expected the path of the object the press reached"},
        {R"({"steps": [{"http": {"request": 0, "polls": 2}}]})", "s.json: steps[0].http.url: expected the request's URL"},
        {R"({"steps": [{"http": {"request": -1, "url": "https://a", "polls": 2}}]})",
         "s.json: steps[0].http.request: expected the request's number, 0 or more"},
        {R"({"steps": 5})", "s.json: steps: expected a list of steps"},
        {R"({"fps": 0})", "s.json: fps: expected frames per second, 1 to 1000"},
        {R"({"device": 3})", "s.json: device: expected a device file, a device name, \"none\" or a device file's members"},
        {R"({"prefs": {"IsAgree": true}})",
         "s.json: prefs.IsAgree: expected an integer, a number with a fraction (a float) or a text"},
        {R"({"prefs": {"Coins": 3000000000}})",
         "s.json: prefs.Coins: expected an integer within 32 bits, a number with a fraction or a text"},
        {R"({"steps": [{"wait": 1}, "wait"]})", "s.json: steps[1]: expected a step object with one action (\"wait\", "},
        {R"({"steps": [{}]})", "s.json: steps[0]: expected one action (\"wait\", "},
        {R"({"steps": [{"click": "A", "wait": 1}]})",
         "s.json: steps[0]: expected one action per step, not both \"wait\" and \"click\""},
        {R"({"steps": [{"wait": 1, "timeout": 3}]})",
         "s.json: steps[0]: expected no member \"timeout\" (members here: \"wait\", \"optional\")"},
        {R"({"steps": [{"wait": 1, "optional": 1}]})", "s.json: steps[0].optional: expected true or false"},
        {R"({"steps": [{"wait": -1}]})", "s.json: steps[0].wait: expected a number of seconds, 0 to 1000000000"},
        // Beyond what a run can reach (and count in frames): refused, not overflowed.
        {R"({"steps": [{"wait": 1e300}]})", "s.json: steps[0].wait: expected a number of seconds, 0 to 1000000000"},
        {R"({"steps": [{"advance_clock": 1e300}]})",
         "s.json: steps[0].advance_clock: expected a number of seconds, 0 to 1000000000"},
        {R"({"clock": 1e300, "steps": []})", "s.json: clock: expected Unix seconds, -1e15 to 1e15"},
        {R"({"steps": [{"wait_frames": 1.5}]})", "s.json: steps[0].wait_frames: expected a number of frames, 0 or more"},
        {R"({"steps": [{"wait_for": {"screen": "A", "scene": 1}}]})",
         "s.json: steps[0].wait_for: expected one condition: \"screen\", \"scene\", \"log\", \"native_out\", \"text\", "
         "\"active\", \"animator\", \"contact\" or \"sound\""},
        {R"({"steps": [{"wait_for": {"contact": {"b": "Road"}}}]})",
         "s.json: steps[0].wait_for.contact.a: expected the path of an object in the contact"},
        {R"({"steps": [{"wait_for": {"animator": {"path": "Player"}}}]})",
         "s.json: steps[0].wait_for.animator.state: expected the name of an animator state"},
        {R"({"steps": [{"wait_for": {"colour": "red"}}]})", "s.json: steps[0].wait_for.colour: expected one condition"},
        {R"({"steps": [{"wait_for": {"scene": -1}}]})",
         "s.json: steps[0].wait_for.scene: expected a build index, 0 or more, or a scene name"},
        {R"({"steps": [{"wait_for": {"scene": ""}}]})",
         "s.json: steps[0].wait_for.scene: expected a build index, 0 or more, or a scene name, not empty"},
        {R"({"scene": 3, "steps": []})", "s.json: scene: expected the name of a scene to start in"},
        {R"({"steps": [{"wait_for": {"text": {"path": "A"}}}]})",
         "s.json: steps[0].wait_for.text.is: expected the text the label shows"},
        {R"({"steps": [{"wait_for": {"active": "A"}, "timeout": 0}]})",
         "s.json: steps[0].timeout: expected a number of seconds, more than 0 and at most 1000000000"},
        {R"({"steps": [{"wait_for": {"active": "A"}, "timeout": 1e300}]})",
         "s.json: steps[0].timeout: expected a number of seconds, more than 0 and at most 1000000000"},
        {R"({"steps": [{"click": ""}]})", "s.json: steps[0].click: expected an object path, not empty"},
        {R"({"steps": [{"touch": {"phase": "began"}}]})", "s.json: steps[0].touch.x: expected a number of screen pixels"},
        {R"({"steps": [{"touch": {"phase": "tap", "x": 1, "y": 2}}]})", "s.json: steps[0].touch.phase: expected \"began\""},
        {R"({"steps": [{"drag": {"from": [1], "to": [2, 3]}}]})",
         "s.json: steps[0].drag.from: expected a point [x, y] in screen pixels"},
        {R"({"steps": [{"mouse": {"button": "left", "x": 1, "y": 2}}]})",
         "s.json: steps[0].mouse.button: expected \"down\", \"up\" or \"move\""},
        {R"({"steps": [{"tilt": [0, 1]}]})", "s.json: steps[0].tilt: expected an acceleration [x, y, z]"},
        {R"({"steps": [{"axis": {"Horizontal": "left"}}]})", "s.json: steps[0].axis.Horizontal: expected a number"},
        {R"({"steps": [{"call": {"object": "A", "method": "m", "arg": [1]}}]})",
         "s.json: steps[0].call.arg: expected one argument: an integer, a number or a text"},
        {R"({"steps": [{"call": {"object": "A"}}]})", "s.json: steps[0].call.method: expected a registered method name"},
        {R"({"steps": [{"quit": false}]})", "s.json: steps[0].quit: expected true"},
        {R"({"steps": [{"bot": "on"}]})", "s.json: steps[0].bot: expected true (the bot plays) or false (it stops)"},
        {R"({"steps": [{"snapshot": "../menu"}]})",
         "s.json: steps[0].snapshot: expected a picture name of letters, digits, \"-\", \"_\" and \".\""},
        {"{\"steps\": [\n  {\"wait\": 1},\n]}", "s.json: line 3, column 1: malformed JSON"},
        {R"({"steps": [{"wait": -1e400}]})", "s.json: line 1, column 21: malformed JSON (number overflow"},
    };
    for (auto [text, message] : cases) {
        // Fresh for each case, so an earlier case's message cannot satisfy a later one.
        std::string error;
        EXPECT_FALSE(ParseScenarioText(text, "s.json", error)) << text;
        // Compares only as many characters as the expected text has, so a case may stop in the
        // middle of a long message, such as a list of the allowed members. An error shorter than
        // that still fails, because substr then returns all of it.
        EXPECT_EQ(error.substr(0, std::string(message).size()), message) << text;
    }
}

// A valid scenario with many kinds of step, checked for order, for defaults and for the fields
// that different kinds share.
TEST(ScenarioFile, ReadsEveryStepAndTheSetUp) {
    std::string error;
    auto sc = ParseScenarioText(R"({
        "device": "assets/devices/oppo.json", "data_dir": null, "fps": 30, "clock": 1767000000, "boot": "consent",
        "prefs": {"Coins": 120, "SteerSpeed": 3.7, "nextPowerUp": "1767000300"},
        "steps": [
          {"wait": 3.5}, {"wait_frames": 2}, {"wait_for": {"screen": "MainUI"}, "timeout": 30},
          {"wait_for": {"text": {"path": "Background/Value", "is": "加载完成"}}},
          {"click": "Background/Panel/StartGame"}, {"toggle": "Weapons/Card3"},
          {"touch": {"phase": "ended", "finger": 1}}, {"drag": {"from": [500, 400], "to": [600, 400], "frames": 10}},
          {"mouse": {"button": "down", "x": 10, "y": 20}}, {"key": "E"}, {"tilt": [0.11, 0, 0]},
          {"button": "Cancel"}, {"axis": {"Horizontal": 1.0}},
          {"call": {"object": "VivoManager", "component": "VivoRpkSDK", "method": "rewardAddCoin", "arg": 30}},
          {"advance_clock": 3600}, {"dump": "label"}, {"snapshot": "menu-1"}, {"bot": true}, {"quit": true}]})",
                                "s.json", error);
    // Stops here on failure, with the parser's error, because everything below dereferences the
    // result.
    ASSERT_TRUE(sc) << error;
    EXPECT_EQ(sc->device, "assets/devices/oppo.json");
    // A null data_dir is accepted and reads as not given.
    EXPECT_FALSE(sc->dataDir);
    EXPECT_EQ(sc->fps, 30);
    EXPECT_EQ(sc->boot, "consent");
    // One integer, one fraction and one text: all three types a preference may have are kept.
    ASSERT_EQ(sc->prefs.size(), 3u);
    // Has to be an ASSERT: the loop below indexes the 19 entries of `kinds` by step number.
    ASSERT_EQ(sc->steps.size(), 19u);
    using K = Step::Kind;
    // In the order of the steps in the text above; WaitFor stands twice, once with a timeout and
    // once without.
    const K kinds[] = {K::Wait,  K::WaitFrames, K::WaitFor, K::WaitFor, K::Click, K::Toggle,
                       K::Touch, K::Drag,       K::Mouse,   K::Key,     K::Tilt,  K::Button,
                       K::Axis,  K::Call,       K::AdvanceClock, K::Dump, K::Snapshot, K::Bot, K::Quit};
    for (size_t i = 0; i < sc->steps.size(); ++i) EXPECT_EQ(sc->steps[i].kind, kinds[i]) << i;
    // For a wait_for step, `seconds` holds the timeout: 30 as given here, the default in the next
    // step, which names none.
    EXPECT_EQ(sc->steps[2].seconds, 30);
    EXPECT_EQ(sc->steps[3].seconds, kDefaultWaitTimeout);
    EXPECT_EQ(sc->steps[3].condition.expected, "加载完成");
    // A touch that ends may leave out x and y, and the step remembers that it has no position. A
    // touch that begins without them is an error, as the table in the test above shows.
    EXPECT_FALSE(sc->steps[6].hasPosition);
    EXPECT_EQ(sc->steps[6].finger, 1);
    EXPECT_EQ(sc->steps[13].arg, 30);
    // The step carries the same place text that parse errors use, counted from 0.
    EXPECT_EQ(sc->steps[4].place, "steps[4]");
    EXPECT_EQ(sc->steps[16].name, "menu-1");
    EXPECT_TRUE(sc->steps[17].on);
}

// Wrong arguments first, then command lines that must be accepted and what they set.
TEST(CommandLine, BadArgumentsSayWhatIsWrong) {
    // The last four hold bytes that are not UTF-8 in different ways: a byte that never occurs in
    // it, an overlong form, an encoded surrogate and a three-byte sequence cut after two. A bad
    // value of an option is reported under that option; elsewhere the argument is named by its
    // position, counted from 1, even after "get".
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--fps", "0"}, "--fps: expected whole frames per second, 1 to 1000"},
        {{"--seconds", "-1"}, "--seconds: expected a number of seconds, 0 to 1000000000"},
        {{"--seconds", "ten"}, "--seconds: expected a number of seconds, 0 to 1000000000"},
        {{"--seconds", "1e300"}, "--seconds: expected a number of seconds, 0 to 1000000000"},
        {{"--scenario"}, "--scenario needs a value"},
        {{"--verbose"}, "unknown argument \"--verbose\""},
        {{"prefs", "set", "Coins"}, "prefs: unexpected argument \"set\""},
        {{"prefs", "get"}, "get needs a value"},
        {{"--snapshot-every", "0"}, "--snapshot-every: expected a number of seconds above 0"},
        {{"--server", "dev\xff"}, "--server: the value is not UTF-8 text"},
        {{"--device", "none", "\xc0\xaf"}, "argument 3 is not UTF-8 text"},
        {{"prefs", "get", "\xed\xa0\x80"}, "argument 3 is not UTF-8 text"},
        {{"--channel", "\xe4\xbd"}, "--channel: the value is not UTF-8 text"},
    };
    // The whole error is compared here, so any change of wording shows up.
    for (const auto& [args, message] : cases) EXPECT_EQ(ParseCommandLine(args).error, message) << args[0];

    const CommandLine run = ParseCommandLine({"--scenario", "s.json", "--device", "none", "--fps", "30",
                                              "--seconds", "2.5", "--trace", "-", "--boot", "consent"});
    EXPECT_EQ(run.error, "");
    // Text beyond ASCII is fine as long as it is valid UTF-8.
    EXPECT_EQ(ParseCommandLine({"--server", "测试"}).error, "");
    EXPECT_EQ(run.command, CommandLine::Command::Run);
    EXPECT_EQ(run.run.fps, 30);
    EXPECT_EQ(run.run.seconds, 2.5);
    // Without --window the run is headless.
    EXPECT_EQ(run.run.view, RunOptions::View::Headless);
    // A window stays a window when snapshots are asked for as well.
    EXPECT_EQ(ParseCommandLine({"--window", "--snapshots", "pics"}).run.view, RunOptions::View::Window);
    // An option may stand between "prefs" and its "get".
    const CommandLine prefs = ParseCommandLine({"prefs", "--data-dir", "d", "get", "Coins"});
    EXPECT_EQ(prefs.command, CommandLine::Command::Prefs);
    EXPECT_EQ(prefs.prefs.key, "Coins");
    // Help wins even when it comes after other valid options.
    EXPECT_EQ(ParseCommandLine({"--device", "none", "--help"}).command, CommandLine::Command::Help);
}

}  // namespace
