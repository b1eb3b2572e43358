// The recorder's compaction: what reaches the input between frames becomes one step
// per frame that changed, quiet frames fold into waits, and the file on disk is the
// whole recording after every flush.
#include "engine/input/Input.h"
#include "engine/json/JsonParse.h"
#include "game/Scenario.h"
#include "game/SessionRecorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using engine::Json;
using engine::Vec2;

// An input fed as a window feeds it: every frame the frame's events, then the axes
// and the tilt, whether they changed or not.
struct Session {
    engine::Input input;
    SessionRecorder recorder{Json{{"fps", 60}}, Vec2(720, 1280)};
    Vec2 screen{720, 1280};
    float vertical = 0;
    engine::Vec3 tilt{0, 0, -1};

    Session() {
        input.onFeed = [this](const engine::InputFeed& f) { recorder.fed(f); };
    }
    // One frame: the window's feeds, `events`, then the frame, during which the game
    // may feed the input itself (`duringFrame`).
    void frame(const std::function<void(engine::Input&)>& events = {},
               const std::function<void(engine::Input&)>& duringFrame = {}) {
        if (events) events(input);
        input.setAxis("Horizontal", 0);
        input.setAxis("Vertical", vertical);
        input.feedAcceleration(tilt);
        recorder.frameBegins(screen, [](Vec2 p) { return p.x < 200 ? std::string("Canvas/Button") : std::string(); });
        input.beginFrame();
        if (duringFrame) duringFrame(input);
        recorder.frameEnds();
    }
};

TEST(SessionRecorder, FoldsQuietFramesAndWritesOneStepPerFrameThatChanged) {
    Session s;
    for (int i = 0; i < 3; ++i) s.frame();  // the window's feeds change nothing
    s.frame([](engine::Input& in) {
        in.feedMouseMove({100, 200});
        in.feedMouseButton(true, {100, 200});
    });
    s.frame([](engine::Input& in) { in.feedMouseButton(false, {100, 200}); });
    // The game's own joystick sets an axis while the frame runs: not recorded, but the
    // window's setting it back to 0 before the next frame is.
    s.frame({}, [](engine::Input& in) { in.setAxis("Horizontal", 0.5f); });
    s.frame();
    s.vertical = 1;
    s.frame([](engine::Input& in) {
        in.feedKey("W");
        in.feedKeyHeld("W", true);
        in.setAxis("Mouse X", 0.1f);
    });
    s.screen = {800, 1000};
    s.frame([](engine::Input& in) {
        in.feedTouchDown(7, {300, 40.25f});
        in.pressButton("Cancel");
        in.setButtonHeld("E", true);
    });
    s.tilt = {0.5f, 0, -1};
    s.frame([](engine::Input& in) {
        in.feedTouchUp(7);
        in.feedKeyHeld("W", false);
    });
    s.frame();
    s.frame();

    const std::vector<std::string> want = {
        R"({"wait_frames": 3})",
        R"({"input": [{"mouse": {"button": "move", "x": 100, "y": 200}}, {"mouse": {"button": "down", "on": "Canvas/Button", "x": 100, "y": 200}}]})",
        R"({"mouse": {"button": "up", "x": 100, "y": 200}})",
        R"({"wait_frames": 1})",
        R"({"axis": {"Horizontal": 0}})",
        R"({"input": [{"key_down": "W"}, {"axis": {"Mouse X": 0.1, "Vertical": 1}}]})",
        R"({"input": [{"screen_size": [800, 1000]}, {"touch": {"finger": 7, "phase": "began", "x": 300, "y": 40.25}}, {"button": "Cancel"}, {"button_down": "E"}]})",
        R"({"input": [{"touch": {"finger": 7, "phase": "ended"}}, {"key_up": "W"}, {"tilt": [0.5, 0, -1]}]})",
    };
    EXPECT_EQ(s.recorder.lines(), want);
    EXPECT_EQ(s.recorder.trailingWait(), 2u);
    EXPECT_EQ(s.recorder.frames(), 12u);

    // The text is a scenario that reads back the same numbers the input was fed.
    std::string error;
    const auto scenario = ParseScenarioText(s.recorder.text(), "recording", error);
    ASSERT_TRUE(scenario) << error << "\n" << s.recorder.text();
    ASSERT_EQ(scenario->steps.size(), want.size() + 1);
    EXPECT_EQ(scenario->steps.back().frames, 2);
    EXPECT_EQ(scenario->screenSize, Vec2(720, 1280));
    EXPECT_FALSE(scenario->windowInput);
    const Step& keys = scenario->steps[5];
    ASSERT_EQ(keys.inputs.size(), 2u);
    EXPECT_EQ(keys.inputs[1].axes[0], std::make_pair(std::string("Mouse X"), 0.1f));
    EXPECT_EQ(scenario->steps[1].inputs[1].pressOn, "Canvas/Button");
}

TEST(SessionRecorder, TheFileIsTheWholeRecordingAfterEveryFlush) {
    const fs::path file = fs::temp_directory_path() / ("battlefall-recorder-" + std::to_string(getpid()) + ".json");
    Session s;
    std::string error;
    s.frame();  // before the file: written when it opens
    ASSERT_TRUE(s.recorder.writeTo(file, error)) << error;
    auto onDisk = [&] {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_EQ(onDisk(), s.recorder.text());
    for (int i = 0; i < 12; ++i) {
        s.frame(i % 5 == 0 ? [](engine::Input& in) { in.feedKey("Space"); } : std::function<void(engine::Input&)>{});
        ASSERT_TRUE(s.recorder.flush(error)) << error;
        ASSERT_EQ(onDisk(), s.recorder.text()) << "after frame " << i;
        EXPECT_TRUE(ParseScenarioText(onDisk(), "recording", error)) << error;
    }
    ASSERT_TRUE(s.recorder.close(error));
    EXPECT_EQ(onDisk(), s.recorder.text());
    fs::remove(file);

    EXPECT_FALSE(s.recorder.writeTo("/nonexistent-folder/x.json", error));
    EXPECT_EQ(error.substr(0, 40), "/nonexistent-folder/x.json: cannot be wr");
}

}  // namespace
