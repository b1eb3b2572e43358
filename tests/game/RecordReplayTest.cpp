// A run recorded with --record replays to the same trace, and a recording that no
// longer matches the game stops at its step.
#include "game/GameRunner.h"
#include "tests/game/GameTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using engine::Json;

// What one run leaves behind: its trace events in the order they came, and the result it ended
// with.
struct RecordedOrReplayed {
    std::vector<Json> events;
    GameRunner::Result result;
};

// Plays one scenario to its end. Without `record` the option stays unset, so the run writes no
// recording.
RecordedOrReplayed PlayScenario(const fs::path& scenario, std::optional<fs::path> record = std::nullopt) {
    RecordedOrReplayed t;
    RunOptions o;
    o.scenario = scenario.string();
    if (record) o.record = record->string();
    // The callback refers to t, which is declared before the runner and so outlives it. It has to
    // be set here, because the options are moved into the runner on the next line.
    o.onEvent = [&t](const Json& e) { t.events.push_back(e); };
    GameRunner runner(std::move(o));
    t.result = runner.run();
    return t;
}

std::string FileText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The menus, a match entered twice, the switch file's request, calls: recorded once.
class RecordReplay : public ::testing::Test {
protected:
    // One recorded run serves both tests, which only read it. The empty text merely yields a path
    // for the run to record into, so recording_ must be set before the run that dereferences it.
    static void SetUpTestSuite() {
        recording_ = new fs::path(gametest::WriteScenario("recorded.json", ""));
        original_ = new RecordedOrReplayed(PlayScenario(gametest::kScenarios / "menu_and_match.json", *recording_));
    }
    static void TearDownTestSuite() {
        delete original_;
        delete recording_;
    }
    static fs::path* recording_;
    static RecordedOrReplayed* original_;
};
fs::path* RecordReplay::recording_ = nullptr;
RecordedOrReplayed* RecordReplay::original_ = nullptr;

// Compares the two runs twice: event by event through their traces, then byte for byte through the
// files they recorded.
TEST_F(RecordReplay, TheReplayTracesWhatTheRecordedRunDidAndRecordsItselfTheSame) {
    ASSERT_EQ(original_->result.status, kExitDone) << original_->result.message;
    const std::string recording = FileText(*recording_);
    EXPECT_NE(recording.find("{\"http\": {"), std::string::npos) << "the switch file's answer is in it";
    EXPECT_NE(recording.find("{\"call\": {"), std::string::npos);

    // The click lines are the runner's verdicts on the scenario's click steps; the
    // recording replays the presses they made.
    std::vector<Json> want;
    for (const Json& e : original_->events)
        if (e["kind"] != "click") want.push_back(e);
    const fs::path again = gametest::WriteScenario("recorded-again.json", "");
    const RecordedOrReplayed replay = PlayScenario(*recording_, again);
    ASSERT_EQ(replay.result.status, kExitDone) << replay.result.message;
    // The sizes must agree first, since the loop below indexes both lists with the same i.
    ASSERT_EQ(replay.events.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(replay.events[i], want[i]) << "trace line " << i;
    EXPECT_EQ(FileText(again), recording) << "a replay records itself as the recording it plays";
}

// Each case spoils one place in a good recording and expects the replay to fail at that step,
// saying what differed.
TEST_F(RecordReplay, ARecordingThatNoLongerMatchesTheGameStopsAtItsStep) {
    const std::string recording = FileText(*recording_);
    const std::string button = "\"on\": \"Canvas/StartUI/Background/StartGame\"";
    const std::string url = "https://switch.battlefall.invalid/OrvelAD/qelbrant.txt";
    ASSERT_NE(recording.find(button), std::string::npos);
    ASSERT_NE(recording.find(url), std::string::npos);
    // Works on a copy and changes only the first occurrence. The text sought has to be present:
    // replace throws std::out_of_range when find returns npos.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = recording;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // `message` is a part of the failure text, not the whole. The second case leaves out what the
    // press does reach, and the third quotes only the first 20 characters of the requested URL.
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"the pressed object is gone", edited(button, "\"on\": \"Canvas/StartUI/Background/Gone\""),
         "the press at (640, 210) reaches \"Canvas/StartUI/Background/StartGame\", not "
         "\"Canvas/StartUI/Background/Gone\" as when it was recorded"},
        {"the agreement was never given", edited("\"prefs\": {\"IsAgree\": 1}", "\"prefs\": {}"),
         "not \"Canvas/StartUI/Background/StartGame\" as when it was recorded"},
        {"the game asks another address", edited(url, "https://elsewhere.invalid/switch.txt"),
         "the game's request 0 is for " + url.substr(0, 20)},
    };
    for (const auto& c : cases) {
        const RecordedOrReplayed replay = PlayScenario(gametest::WriteScenario("edited.json", c.text));
        EXPECT_EQ(replay.result.status, kExitStepFailed) << c.what;
        EXPECT_NE(replay.result.message.find(c.message), std::string::npos) << c.what << ": " << replay.result.message;
        // The place comes first in the message, so its first six characters are enough to show
        // that a step is named.
        EXPECT_EQ(replay.result.message.substr(0, 6), "steps[") << c.what << ": names the step";
    }
}

}  // namespace
