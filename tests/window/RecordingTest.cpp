// A session played in a real window under a virtual X server, driven with xdotool
// through the menus into a match (a jump from the plane, a walk, a look around) and
// recorded until F9; the recording then replays twice headless and once in a window,
// each to the trace the window wrote over the recorded frames.
#include "game/Scenario.h"
#include "tests/window/WindowRun.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Json;
using namespace windowtest;

// The trace lines of the first `frames` frames, without those about the window itself.
std::vector<Json> GameLines(const std::vector<Json>& trace, int64_t frames) {
    std::vector<Json> out;
    for (const Json& e : trace)
        if (e.value("frame", int64_t{0}) <= frames &&
            !(e.value("kind", "") == "log" && e.value("text", "").starts_with("window: ")))
            out.push_back(e);
    return out;
}

// The frames a scenario of recorded steps runs.
int64_t FramesOf(const Scenario& s) {
    int64_t n = 0;
    for (const Step& step : s.steps) n += step.kind == Step::Kind::WaitFrames ? step.frames : step.isInput() || step.kind == Step::Kind::Input;
    return n;
}

class WindowRecording : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "battlefall-recording-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        // The steps only mark the moment the plane can be left; the player does the rest.
        std::ofstream(dir_ / "seed.json") << R"({"prefs": {"IsAgree": 1}, "steps": [
            {"wait_for": {"active": "Canvas/HUD/freefall_btn"}, "timeout": 120}, {"dump": "plane"}]})";
        // Where the menus' buttons lie on the window's screen.
        std::ofstream(dir_ / "layout.json") << R"({"prefs": {"IsAgree": 1}, "screen_size": [720, 1280], "steps": [
            {"wait_for": {"screen": "StartUI"}, "timeout": 30}, {"dump": "title"},
            {"click": "StartUI/Background/StartGame"}, {"wait_for": {"screen": "MainUI"}, "timeout": 5},
            {"wait": 0.5}, {"dump": "menu"}]})";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The centre of the object at `path` in the dump labelled `label`, in window
    // coordinates (from the top).
    std::pair<int, int> Centre(const std::vector<Json>& trace, const char* label, const std::string& path) {
        for (const Json& e : trace)
            if (e.value("kind", "") == "dump" && e.value("label", "") == label)
                for (const Json& o : e["objects"])
                    if (o.value("path", "") == path) {
                        const Json& r = o["rect"];
                        return {static_cast<int>((r[0].get<double>() + r[2].get<double>()) / 2),
                                static_cast<int>(1280 - (r[1].get<double>() + r[3].get<double>()) / 2)};
                    }
        ADD_FAILURE() << path << " is not in the dump " << label;
        return {0, 0};
    }
    fs::path dir_;
};

TEST_F(WindowRecording, APlayedSessionReplaysToItsTraceHeadlessAndInAWindow) {
    for (const char* tool : {"Xvfb", "xdotool"})
        ASSERT_FALSE(Shell(std::string("command -v ") + tool).empty()) << tool << " is missing: run scripts/setup.sh";
    Child layout({BATTLEFALL_GAME_EXE, "--scenario", (dir_ / "layout.json").string(), "--trace",
                  (dir_ / "layout.jsonl").string()});
    ASSERT_EQ(layout.wait(), 0);
    const auto dumps = Trace(dir_ / "layout.jsonl");
    const auto [titleX, titleY] = Centre(dumps, "title", "Canvas/StartUI/Background/StartGame");
    const auto [menuX, menuY] = Centre(dumps, "menu", "Canvas/MainUI/Background/Panel/StartGame");

    VirtualDisplay x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    std::vector<std::string> env{"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy"};
    // Under the sanitizers: the window's system libraries (the D-Bus connection SDL
    // opens, the GL driver) keep blocks until the process ends, which LeakSanitizer
    // would report as the game's leaks and fail the exit status checked here.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) env.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
    const fs::path trace = dir_ / "window.jsonl", recording = dir_ / "recording.json";
    Child game({BATTLEFALL_GAME_EXE, "--window", "--scenario", (dir_ / "seed.json").string(), "--record",
                recording.string(), "--trace", trace.string()},
               env);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(Until([&] { return ScreenCreated(Trace(trace), "StartUI"); }, 60)) << "the title screen in the window";
    const std::string xdo = "DISPLAY=" + x.display() + " xdotool ";
    const std::string window = Shell(xdo + "search --sync --name Battlefall | head -1");
    ASSERT_FALSE(window.empty());
    const std::string id = window.substr(0, window.find('\n'));
    const std::string to = " --window " + id + " ";
    EXPECT_EQ(Shell(xdo + "getwindowname " + id), "Battlefall (recording: F9 stops)\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Shell(xdo + fmt::format("mousemove{}{} {} click 1", to, titleX, titleY));
    ASSERT_TRUE(Until([&] { return ScreenCreated(Trace(trace), "MainUI"); }, 10)) << "the title's button opened the menu";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Shell(xdo + fmt::format("mousemove{}{} {} click 1", to, menuX, menuY));
    ASSERT_TRUE(Until(
        [&] {
            for (const Json& e : Trace(trace))
                if (e.value("kind", "") == "dump" && e.value("label", "") == "plane") return true;
            return false;
        },
        150))
        << "the menu's button started the match and the plane flies";
    Shell(xdo + "windowfocus --sync " + id);
    Shell(xdo + "key" + to + "space");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Shell(xdo + "keydown" + to + "w");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Shell(xdo + "mousemove" + to + "400 600");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Shell(xdo + "mousemove" + to + "460 660");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Shell(xdo + "keyup" + to + "w");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Shell(xdo + "key" + to + "F9");
    EXPECT_TRUE(Until([&] { return Shell(xdo + "getwindowname " + id) == "Battlefall\n"; }, 10)) << "F9 stopped it";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // frames after the recording's end
    game.stop();

    std::string error;
    const auto recorded = ParseScenarioFile(recording, recording.string(), error);
    ASSERT_TRUE(recorded) << error;
    const int64_t frames = FramesOf(*recorded);
    const std::vector<Json> want = GameLines(Trace(trace), frames);
    ASSERT_GT(frames, 300);
    std::ifstream in(recording);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* part : {"\"on\": \"Canvas/StartUI/Background/StartGame\"",
                             "\"on\": \"Canvas/MainUI/Background/Panel/StartGame\"", "{\"key_down\": \"Space\"}",
                             "{\"key_down\": \"W\"}", "\"Vertical\": 1", "\"Mouse X\": ", "{\"dump\": \"plane\"}"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;

    for (int i = 0; i < 2; ++i) {
        const fs::path replay = dir_ / fmt::format("replay{}.jsonl", i);
        Child headless({BATTLEFALL_GAME_EXE, "--scenario", recording.string(), "--trace", replay.string()});
        ASSERT_EQ(headless.wait(), 0) << "headless replay " << i;
        const std::vector<Json> got = GameLines(Trace(replay), frames);
        ASSERT_EQ(got.size(), want.size()) << "headless replay " << i;
        for (size_t n = 0; n < want.size(); ++n) ASSERT_EQ(got[n], want[n]) << "headless replay " << i << ", line " << n;
    }
    const fs::path watched = dir_ / "watched.jsonl";
    Child windowed({BATTLEFALL_GAME_EXE, "--window", "--scenario", recording.string(), "--trace", watched.string()}, env);
    ASSERT_EQ(windowed.wait(), 0) << "the replay in a window ends with the recording";
    const std::vector<Json> got = GameLines(Trace(watched), frames);
    ASSERT_EQ(got.size(), want.size());
    for (size_t n = 0; n < want.size(); ++n) ASSERT_EQ(got[n], want[n]) << "window replay, line " << n;
}

}  // namespace
