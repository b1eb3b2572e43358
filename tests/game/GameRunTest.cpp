// Whole runs of the game runner in this process, on the small scenes of
// tests/scenarios/assets.
#include "app/UIBase.h"
#include "app/UIManager.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Ui.h"
#include "game/GameRunner.h"
#include "tests/game/GameTestFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;
using engine::Json;

using gametest::kScenarios;
using gametest::WriteScenario;

// Empty on purpose: the tests only need a screen type that ShowUI can create, so that a "screen"
// event is traced and a wait_for on "TestUI" has something to find.
class TestScreen : public UIBase {};

// What the click scene's buttons and the scenario's calls reach.
class TestOpener : public engine::Component {
public:
    // Shows the screen before logging, so a scenario can wait either for the screen "TestUI" or
    // for the log line "opened TestUI". Tests compare that log text exactly.
    void Open() {
        UIManager::Instance->ShowUI<TestScreen>("TestUI");
        engine().log().info("opened TestUI");
    }
    // Relies on the scene holding an active Canvas/Label with a TextLabel, since both lookups are
    // used directly.
    void SetLabel(const std::string& text) { engine().findActive("Canvas/Label")->get<engine::TextLabel>()->text = text; }
    // The int is widened to int64_t for the activity's argument list. Each call is traced as a
    // "native-out" event carrying this id.
    void Send(int id) { engine().platform().activity->call("SendOrvelMessageToPlatform", {int64_t{id}, nullptr}); }
    void Info() { engine().platform().activity->call("getInfo", {}); }
    void Store(int coins) { engine().prefs().setInt("Coins", coins); }
    void Clear() { engine().prefs().deleteAll(); }
    void Visit(const std::string& url) { engine().platform().openUrl(url); }
    void Quit() { engine().platform().quit(); }
};

// Puts the platform's answer on the label, so that a later dump proves the message reached a
// component and not just the trace.
class TestReceiver : public engine::Component {
public:
    void OnMessageFromPlatform2Orvel(const std::string& text) {
        engine().findActive("Canvas/Label")->get<engine::TextLabel>()->text = "got " + text;
    }
};

// Given to the runner as onSetUp. The strings are the names that scenario call steps use, so
// renaming one breaks the scenarios. A method left out here cannot be called by name: "Fly" is the
// case the failing-step test relies on.
void RegisterTestClasses(engine::Engine& e) {
    e.classes().add<TestScreen>("TestScreen");
    e.classes()
        .add<TestOpener>("TestOpener")
        .method("Open", &TestOpener::Open)
        .method("SetLabel", &TestOpener::SetLabel)
        .method("Send", &TestOpener::Send)
        .method("Info", &TestOpener::Info)
        .method("Store", &TestOpener::Store)
        .method("Clear", &TestOpener::Clear)
        .method("Visit", &TestOpener::Visit)
        .method("Quit", &TestOpener::Quit);
    e.classes().add<TestReceiver>("TestReceiver").method("OnMessageFromPlatform2Orvel",
                                                          &TestReceiver::OnMessageFromPlatform2Orvel);
}

// A runner on the test assets that keeps every event.
struct RunRecord {
    // Kept in the order of arrival, which of() preserves, so index 0 of a filtered list is the
    // first event of that kind.
    std::vector<Json> events;
    // Held after the run so that tests can still ask for engine() and dataDir(). It is declared
    // after events, and so destroyed before them: the callback's target outlives the runner.
    std::unique_ptr<GameRunner> runner;
    GameRunner::Result result;

    // Plays the whole scenario before returning. It overwrites assetsDir, onSetUp and onEvent, so
    // a test that needs its own values for these has to drive GameRunner directly.
    explicit RunRecord(RunOptions options) {
        options.assetsDir = kScenarios / "assets";
        options.onSetUp = RegisterTestClasses;
        // Captures this, so a record must stay where it was built. Writing "run = RunRecord(...)"
        // is fine because C++17 constructs the object in place, without a move.
        options.onEvent = [this](const Json& e) { events.push_back(e); };
        runner = std::make_unique<GameRunner>(std::move(options));
        result = runner->run();
    }
    std::vector<Json> of(const std::string& kind) const {
        std::vector<Json> out;
        for (const Json& e : events)
            if (e["kind"] == kind) out.push_back(e);
        return out;
    }
};

RunOptions Options(const fs::path& scenario) {
    RunOptions o;
    o.scenario = scenario.string();
    return o;
}

// A scenario file written for one test, in a folder of this test process.
TEST(GameRun, EveryTraceLineIsOnDiskWhenTheNextFrameBegins) {
    // Writing an empty file creates the scratch folder and gives the runner a path in it for the
    // trace.
    const fs::path trace = WriteScenario("on-disk.jsonl", "");
    RunOptions o = Options(kScenarios / "clicks.json");
    o.trace = trace.string();
    o.assetsDir = kScenarios / "assets";
    o.onSetUp = RegisterTestClasses;
    size_t traced = 0, frames = 0;
    // No frame has this number, so the first event already counts as the start of a new frame.
    int64_t frame = -1;
    std::vector<std::string> behind;
    o.onEvent = [&](const Json& e) {
        // Runs at the first event of each new frame, before that event is added to traced. So
        // traced holds just the events of earlier frames, and all their lines must be in the file
        // by now.
        if (e["frame"].get<int64_t>() != frame) {
            frame = e["frame"].get<int64_t>();
            ++frames;
            std::ifstream in(trace, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Counts line ends rather than lines, so a line that is only partly written does not
            // count as being on disk.
            const size_t onDisk = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
            // Less-than and not unequal, because the current event's own line may or may not be
            // written yet. With 7 earlier events, 7 or 8 lines pass and 6 is reported as "6 of 7
            // lines".
            if (onDisk < traced) behind.push_back(fmt::format("frame {}: {} of {} lines", frame, onDisk, traced));
        }
        ++traced;
    };
    GameRunner runner(std::move(o));
    EXPECT_EQ(runner.run().status, kExitDone);
    // Guards against a pass without evidence: with hardly any frames, the check above would
    // scarcely have run.
    EXPECT_GT(frames, 3u);
    EXPECT_EQ(behind, std::vector<std::string>{});
}

TEST(GameRun, ClicksThroughTheSceneAndWaitsForTheScreen) {
    const RunRecord run = RunRecord(Options(kScenarios / "clicks.json"));
    EXPECT_EQ(run.result.status, kExitDone) << run.result.message;
    EXPECT_EQ(run.result.message, "the game asked to quit");

    // Open reaches its button; Covered lies under Cover; Disabled is not interactable;
    // the second toggle finds the switch already on.
    const auto clicks = run.of("click");
    // An ASSERT, because the lines below index up to clicks[4] and must not run on a shorter list.
    ASSERT_EQ(clicks.size(), 5u);
    EXPECT_EQ(clicks[0]["path"], "Open");
    EXPECT_EQ(clicks[0]["hit"], true);
    // "hit" takes several forms: true when the click reached its target, the path of the object
    // lying on top when it was covered, and false for the button that is not interactable.
    EXPECT_EQ(clicks[1]["hit"], "Canvas/Cover");
    EXPECT_EQ(clicks[2]["hit"], false);
    EXPECT_EQ(clicks[3]["hit"], true);
    EXPECT_EQ(clicks[4]["isOn"], true);

    const auto screens = run.of("screen");
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens[0]["op"], "create");
    EXPECT_EQ(screens[0]["name"], "TestUI");
    // The click presses in one frame and releases in the next; the screen comes with
    // the release.
    EXPECT_EQ(screens[0]["frame"], clicks[0]["frame"].get<int>() + 2);

    // The request went out and its answer came back through the receiver.
    const auto out = run.of("native-out");
    const auto in = run.of("native-in");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]["id"], 205);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0]["text"], R"({"iMsgId":205,"iPararm1":1})");
    // The answer is delivered in the frame after the request, not within the call that sent it.
    EXPECT_EQ(in[0]["frame"], out[0]["frame"].get<int>() + 1);

    const auto dumps = run.of("dump");
    ASSERT_EQ(dumps.size(), 1u);
    // Indexed by path so the checks do not depend on the order of objects in the dump. A path that
    // was not dumped gives a null value, which fails its comparison.
    std::map<std::string, Json> byPath;
    for (const Json& o : dumps[0]["objects"]) byPath[o["path"]] = o;
    EXPECT_EQ(byPath["Canvas/Switch"]["isOn"], true);
    EXPECT_EQ(byPath["Canvas/Disabled"]["interactable"], false);
    EXPECT_EQ(byPath["Canvas/Open/Caption"]["text"], "打开");
    EXPECT_EQ(byPath["Canvas/Label"]["text"], R"(got {"iMsgId":205,"iPararm1":1})");
    EXPECT_EQ(byPath["Canvas/TestUI"]["visible"], true);
    // The array comparison also fixes the order of the components. The outer parentheses keep the
    // macro from splitting the braces at their commas.
    EXPECT_EQ(byPath["Canvas/Open"]["components"], (Json{"UiRect", "Picture", "Button"}));
}

// The kinds are compared as a whole set, so the test fails both when a kind goes missing and when
// clicks.json starts to produce one not listed. Update the list together with the scenario.
TEST(GameRun, TracesEveryKindWithFrameAndTime) {
    const RunRecord run = RunRecord(Options(kScenarios / "clicks.json"));
    std::set<std::string> kinds;
    for (const Json& e : run.events) {
        kinds.insert(e["kind"]);
        ASSERT_TRUE(e["frame"].is_number_integer()) << e.dump();
        // Frames of 1/30 s from the start.
        EXPECT_NEAR(e["time"].get<double>(), e["frame"].get<double>() / 30, 1e-6) << e.dump();
    }
    const std::set<std::string> expected{"scene", "screen", "log",  "click", "native-out", "native-in",
                                          "pref",  "prefs-clear", "url", "info", "dump",     "quit"};
    EXPECT_EQ(kinds, expected);

    // Copied by value, since the vector returned by of() is gone at the end of this statement.
    const Json pref = run.of("pref")[0];
    EXPECT_EQ(pref["key"], "Coins");
    EXPECT_EQ(pref["type"], "int");
    EXPECT_EQ(pref["value"], 150);
    EXPECT_EQ(run.of("url")[0]["url"], "https://example.invalid/privacy");
    EXPECT_EQ(run.of("info")[0]["text"],
              R"({"mChannel":2,"mCompany":"Battlefall 工作室","mQQ":"800000001","mServertype":"public_server"})");
    const Json log = run.of("log")[0];
    EXPECT_EQ(log["level"], "info");
    EXPECT_EQ(log["text"], "opened TestUI");
    const auto scenes = run.of("scene");
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["op"], "load");
    EXPECT_EQ(scenes[0]["index"], 0);
    EXPECT_EQ(scenes[0]["name"], "clicks");
    // The game asked to quit: the run ends in that frame, the rest of the steps unplayed.
    EXPECT_EQ(run.events.back()["kind"], "quit");
}

// Each expected message is "steps[i] ", the step printed as JSON, then the reason. The printed
// step has its keys in alphabetical order, whatever the order in the source: {"wait_for": ...,
// "timeout": 0.5} comes back with timeout first.
TEST(GameRun, StepsThatCannotBeDoneEndTheRunNamingTheStep) {
    struct Case {
        const char* steps;
        int status;
        const char* message;
        // The default of -1 means unchecked. These scenarios run at 60 frames a second: the full
        // second gives 60 frames, the 0.5 s wait gives 30, and the optional 0.1 s timeout gives 6,
        // the skipped click and the failing call adding none.
        int frames = -1;  // frames run, where it matters
    };
    const Case cases[] = {
        {R"([{"wait_for": {"screen": "Nope"}, "timeout": 0.5}])", kExitStepFailed,
         R"(steps[0] {"timeout":0.5,"wait_for":{"screen":"Nope"}}: timed out after 0.5 s waiting for screen "Nope" to be registered and active)"},
        {R"([{"wait": 0.1}, {"wait_for": {"text": {"path": "Label", "is": "x"}}, "timeout": 0.1}])", kExitStepFailed,
         R"(steps[1] {"timeout":0.1,"wait_for":{"text":{"is":"x","path":"Label"}}}: timed out after 0.1 s waiting for the text label "Label" to show "x" (it shows "start"))"},
        {R"([{"wait_for": {"scene": 1}, "timeout": 0.1}])", kExitStepFailed,
         R"(steps[0] {"timeout":0.1,"wait_for":{"scene":1}}: timed out after 0.1 s waiting for build index 1 to be the active scene (it is "clicks", index 0))"},
        {R"([{"click": "Nowhere"}])", kExitStepFailed, R"(steps[0] {"click":"Nowhere"}: no object found by that path)"},
        {R"([{"toggle": "Label"}])", kExitStepFailed, R"(steps[0] {"toggle":"Label"}: Canvas/Label has no Toggle)"},
        {R"([{"call": {"object": "Opener", "method": "Store", "arg": "many"}}])", kExitStepFailed,
         R"(steps[0] {"call":{"arg":"many","method":"Store","object":"Opener"}}: TestOpener.Store takes an integer)"},
        {R"([{"call": {"object": "Opener", "component": "Button", "method": "press"}}])", kExitStepFailed,
         R"(steps[0] {"call":{"component":"Button","method":"press","object":"Opener"}}: Opener has no Button)"},
        {R"([{"call": {"object": "Opener", "method": "Fly"}}])", kExitStepFailed,
         R"(steps[0] {"call":{"method":"Fly","object":"Opener"}}: no component of Opener has a method "Fly")"},
        // An optional step that cannot be done is skipped and the run goes on.
        {R"([{"click": "Nowhere", "optional": true}, {"wait_for": {"screen": "Nope"}, "timeout": 0.1, "optional": true},
            {"call": {"object": "Opener", "method": "Fly"}}])", kExitStepFailed,
         R"(steps[2] {"call":{"method":"Fly","object":"Opener"}}: no component of Opener has a method "Fly")", 6},
        // The run ends at --seconds (1 s here), or at a quit step, whatever follows.
        {R"([{"wait_for": {"log": "never"}, "timeout": 5}, {"quit": true}])", kExitDone, "", 60},
        {R"([{"wait": 0.5}, {"quit": true}, {"wait": 5}])", kExitDone, "", 30},
    };
    for (const Case& c : cases) {
        // Adds the steps to any failure message, as all cases share the assertions below.
        SCOPED_TRACE(c.steps);
        RunOptions o;
        // Wraps the case's step array into a complete scenario. Every case reuses the same file
        // name, which works because each run is over before the next file is written.
        o.scenario = WriteScenario("fails.json", std::string(R"({"boot": "clicks", "device": "none", "steps": )") +
                                                     c.steps + "}")
                         .string();
        o.seconds = 1;  // the last case stops here, before its wait is over
        const RunRecord run(std::move(o));
        EXPECT_EQ(run.result.status, c.status);
        EXPECT_EQ(run.result.message, c.message);
        if (c.frames >= 0) {
            EXPECT_EQ(run.runner->engine()->frameCount(), uint64_t(c.frames));
        }
    }
}

// The scenario sends 101 twice and opens the screen once before any wait starts, so waits must
// also match what has already happened. steps[3] and steps[5] use up the two requests and steps[4]
// the log line. steps[6] finds no third request and times out, which is the expected failure.
TEST(GameRun, LogAndRequestWaitsMatchEachOccurrenceOnce) {
    const RunRecord run(Options(WriteScenario("twice.json", R"({
        "boot": "clicks", "device": "quick_device.json",
        "steps": [
          {"call": {"object": "Opener", "method": "Send", "arg": 101}},
          {"call": {"object": "Opener", "method": "Send", "arg": 101}},
          {"call": {"object": "Opener", "method": "Open"}},
          {"wait_for": {"native_out": 101}, "timeout": 0.1},
          {"wait_for": {"log": "opened TestUI"}, "timeout": 0.1},
          {"wait_for": {"native_out": 101}, "timeout": 0.1},
          {"wait_for": {"native_out": 101}, "timeout": 0.1}]})")));
    EXPECT_EQ(run.result.status, kExitStepFailed);
    EXPECT_EQ(run.result.message.substr(0, 9), "steps[6] ") << run.result.message;
}

TEST(GameRun, SeedsPrefsAndSetsTheClockAndChannel) {
    const fs::path dataDir = fs::temp_directory_path() / ("battlefall-game-run-seed-" + std::to_string(getpid()));
    // Process ids come round again, so a folder left by an earlier process could still hold old
    // preferences.
    fs::remove_all(dataDir);
    RunOptions o;
    o.scenario = WriteScenario("seed.json", R"({
        "boot": "clicks", "device": ")" + (kScenarios / "quick_device.json").string() + R"(",
        "clock": 1767000000, "data_dir": ")" + dataDir.string() + R"(",
        "prefs": {"Coins": 120, "SteerSpeed": 3.7, "nextPowerUp": "1767000300"},
        "steps": [{"advance_clock": 3600}, {"call": {"object": "Opener", "method": "Info"}}]})")
                     .string();
    // The checks below expect these two options in the game's info answer: "huawei" comes out
    // there as mChannel 3.
    o.channel = "huawei";
    o.server = "dev_server";
    const RunRecord run(std::move(o));
    ASSERT_EQ(run.result.status, kExitDone) << run.result.message;
    engine::Engine& e = *run.runner->engine();
    EXPECT_EQ(e.prefs().getInt("Coins"), 120);
    // The f suffix matters: the float nearest to 3.7 is not equal to the double 3.7.
    EXPECT_EQ(e.prefs().getFloat("SteerSpeed"), 3.7f);
    // Seeded as a JSON string, so it must be stored as text although it consists of digits.
    EXPECT_EQ(e.prefs().getString("nextPowerUp"), "1767000300");
    // The scenario's clock of 1767000000 plus the 3600 of the advance_clock step.
    EXPECT_EQ(e.unixNow(), 1767003600);
    EXPECT_TRUE(run.of("pref").empty());  // the seed is not the game's doing
    // The event's text is itself a JSON document, so it is parsed again. That leaves the checks
    // independent of its key order and of the fields not under test.
    const Json info = Json::parse(run.of("info")[0]["text"].get<std::string>());
    EXPECT_EQ(info["mChannel"], 3);
    EXPECT_EQ(info["mServertype"], "dev_server");
    EXPECT_EQ(run.runner->dataDir(), dataDir);
    fs::remove_all(dataDir);
}

TEST(GameRun, ScenariosRunInAFreshFolderThatGoesWithTheRun) {
    // Declared outside the block so the path outlives the record. The closing brace destroys the
    // runner, and only after that is the folder expected to be gone.
    fs::path used;
    {
        RunOptions o;
        o.scenario = WriteScenario("fresh.json", R"({"boot": "clicks", "device": "none", "steps": [
            {"call": {"object": "Opener", "method": "Store", "arg": 7}}]})")
                         .string();
        const RunRecord run(std::move(o));
        ASSERT_EQ(run.result.status, kExitDone) << run.result.message;
        used = run.runner->dataDir();
        EXPECT_TRUE(fs::exists(used / "prefs.sqlite"));
        // Makes sure a scenario without a data_dir stays away from the folder that preferences use
        // by default.
        EXPECT_NE(used, engine::Preferences::defaultDir());
    }
    EXPECT_FALSE(fs::exists(used));
}

TEST(GameRun, BadSetUpIsReportedAsBadInput) {
    const fs::path clicks = kScenarios / "clicks.json";
    std::pair<RunOptions, const char*> cases[] = {
        {Options("no/such.json"), "no/such.json: no such scenario file"},
        {Options(clicks), "boot \"menu\": no such start-up scene in "},
        {Options(clicks), "device \"nokia\": no device file "},
        {Options(clicks), "--channel: expected oppo, vivo, huawei, ohayoo, xiaomi or a channel id"},
        {Options(clicks), "--channel and --server need a device, not none"},
    };
    // Each line spoils one case by its position in the array above, so adding or moving a case
    // means renumbering these. Case 0 needs nothing, as its scenario path is already wrong.
    cases[1].first.boot = "menu";
    cases[2].first.device = "nokia";
    cases[3].first.channel = "nokia";
    cases[4].first.device = "none";
    cases[4].first.server = "dev_server";
    for (auto& [options, message] : cases) {
        const RunRecord run(std::move(options));
        EXPECT_EQ(run.result.status, kExitBadInput);
        // Only the start is compared, because some messages go on with text that the table leaves
        // out, such as a path that differs between machines.
        EXPECT_EQ(run.result.message.substr(0, std::string(message).size()), message);
    }

    // A start-up scene that does not load stops the run with the loader's error.
    const fs::path assets = fs::temp_directory_path() / ("battlefall-game-run-missing-scene-" + std::to_string(getpid()));
    // A minimal assets folder whose build.json lists a scene file that is not written. The set-up
    // can read the list, but loading index 0 has to fail.
    fs::create_directories(assets);
    std::ofstream(assets / "build.json") << R"({"scenes": ["scenes/startup.json"]})";
    RunOptions o;
    o.scenario = WriteScenario("any.json", R"({"steps": []})").string();
    o.device = "none";
    o.assetsDir = assets;
    // Not a RunRecord, because that would replace assetsDir with the shared test assets.
    GameRunner missing(o);
    const GameRunner::Result r = missing.run();
    EXPECT_EQ(r.status, kExitBadInput);
    EXPECT_NE(r.message.find("build index 0 (scenes/startup.json) did not load: "), std::string::npos) << r.message;
    fs::remove_all(assets);
}

TEST(GameRun, WaitsForASoundAndAnAnimatorStateAndDumpsIt) {
    const RunRecord run = RunRecord(Options(kScenarios / "motion.json"));
    EXPECT_EQ(run.result.status, kExitDone) << run.result.message;
    const auto sounds = run.of("sound");
    ASSERT_EQ(sounds.size(), 2u) << "the clip of 0.1 s started and ended";
    EXPECT_EQ(sounds[0]["op"], "play");
    EXPECT_EQ(sounds[0]["clip"], "sounds/wind.wav");
    EXPECT_EQ(sounds[1]["op"], "end");
    const auto states = run.of("animator");
    // The exact count means the trace reports changes of state, not the state in every frame: one
    // entry for "Opening" and one for "Open".
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["state"], "Opening");
    EXPECT_EQ(states[1]["path"], "Jumper");
    EXPECT_EQ(states[1]["state"], "Open");
    const auto dumps = run.of("dump");
    ASSERT_EQ(dumps.size(), 1u);
    // The dump's objects are read by position here, so their order in motion.json's dump matters:
    // the jumper first, the canopy second.
    const Json& jumper = dumps[0]["objects"][0];
    EXPECT_EQ(jumper["animator"]["state"], "Open");
    EXPECT_EQ(jumper["animator"]["next"], "");
    EXPECT_EQ(dumps[0]["objects"][1]["scale"], Json::parse("[1, 1, 1]")) << "the canopy is open";
}

}  // namespace

namespace {

// The width and height of a PNG file, from its header.
std::pair<int, int> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Zeroed first, so a missing or short file gives a size of 0 by 0 and fails the comparison
    // instead of reading stray memory.
    unsigned char h[24] = {0};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // Joins four bytes, highest first, as PNG stores its numbers. The width starts at byte 16 and
    // the height at byte 20, after the signature and the first chunk's length and type. For a
    // width of 720 the bytes are 0, 0, 2, 208, and 2 * 256 + 208 = 720.
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

TEST(GameRun, SnapshotStepsWritePicturesAndTraceWhere) {
    const fs::path dir = fs::temp_directory_path() / ("battlefall-snapshots-" + std::to_string(getpid()));
    // The first wait makes sure the button is active before the first picture, and the second that
    // the screen exists before the second one.
    const fs::path scenario = WriteScenario("pictures.json", R"({"device": "quick_device.json", "boot": "clicks",
        "steps": [{"wait_for": {"active": "Canvas/Open"}, "timeout": 1}, {"snapshot": "first"},
                  {"click": "Open"}, {"wait_for": {"screen": "TestUI"}, "timeout": 1}, {"snapshot": "opened"}]})");
    RunOptions options = Options(scenario);
    // The test does not create this folder, so the run has to do it before writing the first
    // picture.
    options.snapshots = dir.string();
    const RunRecord run{options};
    ASSERT_EQ(run.result.status, kExitDone) << run.result.message;
    const auto pictures = run.of("snapshot");
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[1]["name"], "opened");
    EXPECT_EQ(pictures[1]["file"], (dir / "opened.png").string());
    EXPECT_EQ(PngSize(dir / "first.png"), (std::pair<int, int>{720, 1280}));
    // Ties the click to the picture size: with snapshots on, the button must still be found where
    // the click aims.
    EXPECT_EQ(run.of("click")[0]["hit"], true) << "clicks find their buttons on the pictures' screen";
    fs::remove_all(dir);
}

}  // namespace

namespace {

TEST(GameRun, ContactsAreTracedAndWaitedForAndBodiesDumped) {
    const RunRecord run = RunRecord(Options(kScenarios / "physics_drop.json"));
    ASSERT_EQ(run.result.status, kExitDone) << run.result.message;
    // Each contact becomes one line such as "begin Ball Gate trigger", so a single comparison
    // covers the order, the pairs and the trigger mark. The ball passes through the gate and then
    // stays on the ground, hence no "end Ball Ground".
    std::vector<std::string> lines;
    for (const Json& c : run.of("contact"))
        lines.push_back(c["op"].get<std::string>() + " " + c["a"].get<std::string>() + " " + c["b"].get<std::string>() +
                        (c.value("trigger", false) ? " trigger" : ""));
    EXPECT_EQ(lines, (std::vector<std::string>{"begin Ball Gate trigger", "end Ball Gate trigger", "begin Ball Ground"}));

    const auto dumps = run.of("dump");
    ASSERT_EQ(dumps.size(), 2u);
    // Returns a copy of the first object with that path, or a null value when the dump has none.
    auto find = [](const Json& dump, const std::string& path) {
        for (const Json& o : dump["objects"])
            if (o["path"] == path) return o;
        return Json();
    };
    const Json falling = find(dumps[0], "Ball");
    EXPECT_EQ(falling["tag"], "Player");
    EXPECT_EQ(falling["body"]["kinematic"], false);
    // The first dump is taken in mid-fall, so the vertical velocity must be clearly downwards,
    // beyond -1.
    EXPECT_LT(falling["body"]["velocity"][1].get<double>(), -1.0);
    EXPECT_EQ(find(dumps[0], "Ground")["layer"], 8);
    // A null value would pass this check too; the layer check just above is what shows that Ground
    // was dumped at all.
    EXPECT_FALSE(find(dumps[0], "Ground").contains("body"));
    const Json resting = find(dumps[1], "Ball");
    // Compared with a tolerance, since a simulated body settles close to its resting height rather
    // than exactly on it.
    EXPECT_NEAR(resting["position"][1].get<double>(), 1.0, 0.02);
    EXPECT_NEAR(resting["body"]["velocity"][1].get<double>(), 0.0, 0.05);
}

}  // namespace
