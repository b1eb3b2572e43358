// The game executable as a person or a script runs it: exit statuses, the trace
// file, the timeline, `game prefs` and `game wiring`.
#include "engine/core/ClassRegistry.h"
#include "engine/json/Json.h"
#include "tests/game/GameTestFiles.h"

#include <unistd.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using engine::Json;

using gametest::kScenarios;

// The status stays -1 unless the command exits normally, so no expected exit status, 0 to 3, can
// match a run that ended otherwise.
struct Output {
    int status = -1;
    std::string out, err;
};

// Binary mode keeps every byte, which the comparison with the damaged store relies on. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets a scratch folder of its own for the files it writes, the game's data and the
// captured output. The game itself runs as a separate process through the shell, so a test sees
// only its exit status, its two output streams and the files it leaves.
class GameExecutable : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart, and the test's name
        // keeps the tests of one process apart.
        dir_ = fs::temp_directory_path() /
               ("battlefall-exe-test-" + std::to_string(getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Process ids come round again, so a folder left by a run that never reached TearDown
        // could carry the same name. Its old files would upset tests that count entries or list
        // every asset.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The stream is a temporary that ends with its statement, so the text is flushed and closed
    // before the path is returned and the game can read it at once. A folder within `name` must
    // exist already: the stream creates none, and a failed write goes unreported here.
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }
    // Runs the game on the test assets with `args` (already quoted where needed).
    Output game(const std::string& args) {
        // The shell splits `args` into words, while the quotes around the program and the two
        // output files keep spaces in their paths intact. Both files are emptied by each run, so a
        // test that needs an earlier output must hold on to its Output.
        const std::string cmd = "'" + std::string(BATTLEFALL_GAME_EXE) + "' " + args + " >'" + (dir_ / "out").string() +
                                "' 2>'" + (dir_ / "err").string() + "'";
        Output o;
        // The call returns only when the command has ended, so both files are complete when read.
        // Its result is a wait status, not the exit status: an exit with 2 has to be unpacked by
        // the macros below.
        const int raw = std::system(cmd.c_str());
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = ReadAll(dir_ / "out");
        o.err = ReadAll(dir_ / "err");
        return o;
    }
    // The result is the start of an argument list, and callers append further options to it. The
    // single quotes protect spaces, so the paths must not contain a single quote themselves.
    std::string onTestAssets(const fs::path& scenario) {
        return "--assets '" + (kScenarios / "assets").string() + "' --scenario '" + scenario.string() + "'";
    }
    fs::path dir_;
};

// The table ties each status to a kind of ending: 0 for a finished run or the help, 1 for a step
// that timed out, 2 for arguments or files that were refused, 3 for output that could not be
// written.
TEST_F(GameExecutable, ExitStatusSaysHowTheRunEnded) {
    const fs::path bad = write("bad.json", R"({"steps": [{"wait_for": {"scene": -1}}]})");
    // No step makes an object of this name, so the wait runs into its timeout. The short limit
    // keeps the test quick.
    const fs::path slow = write("slow.json", R"({"device": "none", "steps": [{"wait_for": {"active": "Nope"}, "timeout": 0.5}]})");
    const fs::path fine = write("fine.json", R"({"device": "none", "steps": [{"wait": 0.5}]})");
    // A double ends near 1.8e308, so 1e400 is well-formed JSON that still cannot be held. The
    // column in the expected message, 23, is where the number begins.
    const fs::path huge = write("huge.json", R"({"info": {"mChannel": 1e400}})");
    // A shipped device file (a bare name) that is malformed: the error names the file.
    fs::create_directories(dir_ / "assets/devices");
    const fs::path vivo = write("assets/devices/vivo.json", "{\n  \"info\": {\n  oops\n}");
    // Build lists of the wrong shape: refused, not read as fewer scenes.
    fs::create_directories(dir_ / "notalist");
    fs::create_directories(dir_ / "notatext");
    const fs::path notAList = write("notalist/build.json", R"({"scenes": "scenes/a.json"})");
    // Only the middle entry is wrong, so the error has to name scenes[1], counting from 0.
    const fs::path notAText = write("notatext/build.json", R"({"scenes": ["scenes/a.json", 3, "scenes/b.json"]})");
    // A named pipe nobody writes to: read, it would hold the game forever.
    const fs::path pipe = dir_ / "pipe.json";
    // The test stops here if the pipe cannot be made, since the two pipe cases would then meet an
    // absent file instead of one that is not regular.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // `err` is only the beginning of the expected error output. An empty one accepts whatever is
    // printed, and a text without a final newline, such as the one for the unknown device, leaves
    // the rest of the message open.
    const struct {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"--help", 0, ""},
        {"--frames 10", 2, "game: unknown argument \"--frames\"\n(game --help for the usage)\n"},
        {onTestAssets(bad), 2, "game: " + bad.string() + ": steps[0].wait_for.scene: expected a build index, 0 or more, or a scene name\n"},
        {onTestAssets(slow), 1,
         "game: steps[0] {\"timeout\":0.5,\"wait_for\":{\"active\":\"Nope\"}}: timed out after 0.5 s waiting for the object "
         "\"Nope\" to be active\n"},
        {onTestAssets(fine), 0, ""},
        {onTestAssets(fine) + " --device nokia", 2, "game: device \"nokia\": no device file "},
        {onTestAssets(fine) + " --device '" + huge.string() + "'", 2,
         "game: " + huge.string() + ": line 1, column 23: malformed JSON (number overflow parsing '1e400')\n"},
        {onTestAssets("/dev/zero"), 2, "game: /dev/zero: not a regular file; not read\n"},
        {onTestAssets(fine) + " --device /dev/zero", 2, "game: /dev/zero: not a regular file; not read\n"},
        {"--assets '" + (dir_ / "assets").string() + "' --scenario '" + fine.string() + "' --device vivo", 2,
         "game: " + vivo.string() + ": line 3, column 3: malformed JSON"},
        {"--assets '" + (dir_ / "notalist").string() + "' --scenario '" + fine.string() + "'", 2,
         "game: " + notAList.string() + ": scenes: expected a list of scene files under assets/\n"},
        {"--assets '" + (dir_ / "notatext").string() + "' --scenario '" + fine.string() + "'", 2,
         "game: " + notAText.string() + ": scenes[1]: expected the path of a scene file under assets/\n"},
        {onTestAssets(pipe), 2, "game: " + pipe.string() + ": not a regular file; not read\n"},
        {onTestAssets(fine) + " --device '" + pipe.string() + "'", 2, "game: " + pipe.string() + ": not a regular file; not read\n"},
        {onTestAssets(fine) + " --device vivo --server '\xff'", 2, "game: --server: the value is not UTF-8 text\n"},
        {onTestAssets(fine) + " --trace /dev/full", 3,
         "game: --trace /dev/full: cannot be written (No space left on device); the run stopped\n"},
        // Pictures into a "folder" that is a file: like the trace, the run stops.
        {onTestAssets(fine) + " --snapshot-every 0.25 --snapshots '" + fine.string() + "'", 3,
         "game: --snapshot-every: " + fine.string() + "/t0000.250.png: cannot be written (Not a directory); the run "
         "stopped\n"},
        {onTestAssets(fine) + " --seconds 1e300", 2, "game: --seconds: expected a number of seconds, 0 to 1000000000\n"},
    };
    for (const auto& c : cases) {
        const Output o = game(c.args);
        EXPECT_EQ(o.status, c.status) << c.args << "\n" << o.err;
        // Taking a prefix longer than the output yields the whole output, so a message that is too
        // short fails the comparison rather than throwing.
        EXPECT_EQ(o.err.substr(0, c.err.size()), c.err) << c.args;
    }
    // The help must go to the standard output, where a caller can pipe it, and not to the error
    // stream.
    EXPECT_NE(game("--help").out.find("usage: game [options]"), std::string::npos);
}

// The command is built by hand because game() sends the standard output to a file. Here it goes to
// /dev/full, a device on which every write fails for lack of space.
TEST_F(GameExecutable, ATimelineThatCannotBeWrittenIsAnError) {
    const fs::path fine = write("fine.json", R"({"device": "none", "steps": [{"wait": 0.5}]})");
    const std::string cmd = "'" + std::string(BATTLEFALL_GAME_EXE) + "' " + onTestAssets(fine) + " >/dev/full 2>'" +
                            (dir_ / "err").string() + "'";
    const int raw = std::system(cmd.c_str());
    // The exit status below has a meaning only after a normal exit, so anything else ends the
    // test.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 3);
    EXPECT_EQ(ReadAll(dir_ / "err"),
              "game: the timeline on the standard output: cannot be written (No space left on device); the run "
              "stopped\n");
}

// The same scenario runs twice: with --trace the events go to the file and the standard output
// stays empty, without it they appear there as a readable timeline.
TEST_F(GameExecutable, WritesTheTraceAsJsonLinesAndElseATimeline) {
    // The raw string is closed and reopened around the device file's full path, so the path
    // becomes a JSON string value.
    const fs::path scenario = write("s.json", R"({"device": ")" + (kScenarios / "quick_device.json").string() + R"(",
        "steps": [{"wait_frames": 3}, {"dump": "after three"}]})");
    const Output traced = game(onTestAssets(scenario) + " --trace '" + (dir_ / "trace.jsonl").string() + "'");
    ASSERT_EQ(traced.status, 0) << traced.err;
    EXPECT_EQ(traced.out, "");

    std::istringstream lines(ReadAll(dir_ / "trace.jsonl"));
    std::vector<Json> events;
    for (std::string line; std::getline(lines, line);) {
        // A search from the end limited to position 0 finds the text only at the very start, so
        // this is a prefix test. Key order is checked on the raw line because the comparison of
        // parsed objects below does not depend on it.
        EXPECT_EQ(line.rfind("{\"frame\":", 0), 0u) << line;  // frame, time and kind lead every line
        EXPECT_NE(line.find(",\"time\":"), std::string::npos) << line;
        events.push_back(Json::parse(line));
    }
    // The scene loads and becomes active (the engine's first, empty scene goes silently).
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], Json::parse(R"({"frame":0,"index":0,"kind":"scene","name":"empty","op":"load","time":0})"));
    EXPECT_EQ(events[1]["op"], "active");
    EXPECT_EQ(events[2]["kind"], "dump");
    EXPECT_EQ(events[2]["frame"], 3);
    // Three frames in 0.05 s are a sixtieth of a second each. The comparison has no tolerance, so
    // a time written with rounding residue, such as 0.050000001, would fail.
    EXPECT_EQ(events[2]["time"], 0.05);
    EXPECT_EQ(events[2]["objects"], Json::array());

    const Output shown = game(onTestAssets(scenario));
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out.substr(0, shown.out.find('\n')), "     0.000       0  scene load 0 \"empty\"");
    EXPECT_NE(shown.out.find("     0.050       3  dump \"after three\""), std::string::npos) << shown.out;
}

// The scenario has no steps: it only seeds the store, and separate `game prefs` processes then
// read it, which shows that the values reached the disk.
TEST_F(GameExecutable, PrefsPrintsTheStoreAScenarioSeeded) {
    const fs::path data = dir_ / "data";
    // The JSON form decides the stored type: 120 becomes an int, 3.7 a float, and the quoted
    // digits stay text. The last pair checks that keys and values outside ASCII survive.
    const fs::path scenario = write("s.json", R"({"device": "none", "data_dir": ")" + data.string() + R"(",
        "prefs": {"Coins": 120, "SteerSpeed": 3.7, "nextPowerUp": "1767000300", "名字": "玩家"}, "steps": []})");
    ASSERT_EQ(game(onTestAssets(scenario)).status, 0);

    const std::string prefs = "prefs --data-dir '" + data.string() + "'";
    const Output all = game(prefs);
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(Json::parse(all.out), Json::parse(R"({"Coins": {"type": "int", "value": 120},
        "SteerSpeed": {"type": "float", "value": 3.7}, "nextPowerUp": {"type": "text", "value": "1767000300"},
        "名字": {"type": "text", "value": "玩家"}})"));
    // Widened to a double, the float nearest 3.7 would print as about 3.70000005. The newline
    // straight after the 7 in the searched text rules such extra digits out.
    EXPECT_NE(all.out.find("\"value\": 3.7\n"), std::string::npos) << all.out;  // the float's own digits

    // With `get` the value comes bare, without quotes or type and with one newline, so a script
    // can use it directly.
    const std::pair<const char*, const char*> values[] = {
        {"Coins", "120\n"}, {"SteerSpeed", "3.7\n"}, {"nextPowerUp", "1767000300\n"}, {"名字", "玩家\n"}};
    for (auto [key, text] : values) EXPECT_EQ(game(prefs + " get '" + key + "'").out, text) << key;
    // Status 1 is what tells a missing key from a failure to read the store, which ends with 2.
    const Output missing = game(prefs + " get Missing");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");

    // Reading where there is no store makes none.
    const Output empty = game("prefs --data-dir '" + (dir_ / "none").string() + "'");
    EXPECT_EQ(empty.out, "{}\n");
    EXPECT_FALSE(fs::exists(dir_ / "none"));
}

TEST_F(GameExecutable, PrefsSaysSoOnADamagedStoreAndChangesNothing) {
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    // This plain text cannot be a SQLite database, which begins with a fixed header.
    const std::string damaged = "Coins=830\n";
    write("data/prefs.sqlite", damaged);
    const Output o = game("prefs --data-dir '" + data.string() + "'");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    // The text up to the bracket and the text after it are checked separately, so the reason in
    // between may be worded freely.
    EXPECT_EQ(o.err.rfind("game prefs: " + (data / "prefs.sqlite").string() + " is not a sound preferences store (", 0),
              0u) << o.err;
    EXPECT_NE(o.err.find("); nothing was changed\n"), std::string::npos) << o.err;
    EXPECT_EQ(ReadAll(data / "prefs.sqlite"), damaged);
    // The damaged file must remain the only entry: no journal, copy or new store may appear beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
}

}  // namespace

namespace {

// The built-in tour on the real assets: a first run accepts the agreement, a second
// run on the same data folder finds it given; both ride a motorbike run (the Garage
// seeds 500 coins on the first one; the bot's run pays the same each time) and play
// the match, where one rewarded video pays 30 coins, through to its end screen and
// back to start-up.
TEST_F(GameExecutable, TheTourPlaysTheWholeGameTwiceOnOneDataFolder) {
    const fs::path data = dir_ / "data";
    // Both rounds share the data folder on purpose, so the second finds what the first saved. They
    // also share the trace file, which each run must start afresh, or the second list of scenes
    // would hold both runs.
    const std::string tour = "--data-dir '" + data.string() + "' --trace '" + (dir_ / "trace").string() + "'";
    std::vector<int> balances;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const Output run = game(tour);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<int> scenes;
        std::istringstream lines(ReadAll(dir_ / "trace"));
        for (std::string line; std::getline(lines, line);) {
            const Json e = Json::parse(line);
            // A scene is also reported when it loads, so only the events for becoming active are
            // counted; otherwise scenes would appear twice.
            if (e["kind"] == "scene" && e["op"] == "active") scenes.push_back(e["index"].get<int>());
        }
        // The numbers are build indices in the order the scenes became active. The list ends with
        // 0, 1 as it began, which is the return to start-up.
        EXPECT_EQ(scenes, (std::vector<int>{0, 1, 3, 1, 5, 6, 5, 1, 2, 0, 1}));
        // The conversion stops at the newline. It throws if the key is missing and nothing was
        // printed, which fails the test as well.
        balances.push_back(std::stoi(game("prefs --data-dir '" + data.string() + "' get Coins").out));
    }
    ASSERT_EQ(balances.size(), 2u);
    // The seeded 500 coins are taken off to leave what one round pays. If the first balance were
    // 620, a round would earn 120 and the second balance would have to be 740; seeding again would
    // give 1240.
    const int earned = balances[0] - 500;
    // More than 30 means that something besides the one video has paid.
    EXPECT_GT(earned, 30);
    EXPECT_EQ(balances[1], balances[0] + earned);
}

TEST_F(GameExecutable, WiringPrintsEveryBoundCallOfASceneOrTemplate) {
    fs::create_directories(dir_ / "assets/scenes");
    fs::create_directories(dir_ / "assets/UI");
    // The three objects cover a call without an argument, one with a number, and one with text
    // nested in a list of triggers. The plain field maxEnemies must not turn up in the output.
    write("assets/scenes/tiny.json", R"({"objects": [
        {"name": "Canvas", "children": [{"name": "btn_go", "components": [
            {"class": "Button", "onClick": [{"object": "Plane", "component": "PlaneController", "method": "StartFreefall"}]}]}]},
        {"name": "Spawner", "components": [{"class": "EnemySpawner", "maxEnemies": 3,
            "onEnemyDied": [{"object": "DataItem", "component": "DataItem", "method": "AICountSet", "arg": -1}]}]},
        {"name": "Pad", "components": [{"class": "UIEventTrigger", "triggers": [{"eventID": "PointerDown",
            "callback": [{"object": "Pad", "component": "Touchpad", "method": "Press", "arg": "on"}]}]}]}]})");
    // In a template the path starts below the root, so the button is listed as Close and not
    // Panel/Close. The target "." is printed as it stands.
    write("assets/UI/Panel.json", R"({"object": {"name": "Panel", "children": [{"name": "Close", "components": [
        {"class": "Button", "onClick": [{"object": ".", "component": "Panel", "method": "Close"}]}]}]}})");
    write("assets/UI/Empty.json", R"({"object": {"name": "Empty"}})");
    const std::string assets = " --assets '" + (dir_ / "assets").string() + "'";
    // A number is printed bare, text in quotes, and a call without an argument with empty
    // brackets. A call inside a list carries its index, as in triggers[0].
    const std::string tiny =
        "scenes/tiny.json:\n"
        "  Canvas/btn_go: Button.onClick -> Plane: PlaneController.StartFreefall()\n"
        "  Spawner: EnemySpawner.onEnemyDied -> DataItem: DataItem.AICountSet(-1)\n"
        "  Pad: UIEventTrigger.triggers[0].callback -> Pad: Touchpad.Press(\"on\")\n";

    const Output scene = game("wiring tiny" + assets);
    EXPECT_EQ(scene.status, 0) << scene.err;
    EXPECT_EQ(scene.out, tiny);
    EXPECT_EQ(game("wiring UI/Panel" + assets).out, "UI/Panel.json:\n  Close: Button.onClick -> .: Panel.Close()\n");
    // Every file, templates first (in the order of their paths).
    EXPECT_EQ(game("wiring" + assets).out,
              "UI/Empty.json:\n  (no bound calls)\nUI/Panel.json:\n  Close: Button.onClick -> .: Panel.Close()\n" + tiny);

    const Output missing = game("wiring Nowhere" + assets);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("game wiring: no scene \"Nowhere\""), std::string::npos) << missing.err;
    // This file is written last because the listing of every file above would have met it too.
    write("assets/scenes/broken.json", R"({"objects": [{"name": 3}]})");
    const Output broken = game("wiring broken" + assets);
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.err.find("scenes/broken.json"), std::string::npos) << broken.err;
}

}  // namespace
