// The match played with the keyboard in a real window under a virtual X server:
// space jumps from the plane, on the ground it jumps and opens nothing, W walks the
// landed character, F fires, with the
// window's sound output running on SDL's silent audio driver.
#include "tests/window/WindowRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using engine::Json;
using namespace windowtest;

// The time of the first event after `after` that `match` picks, or a negative number.
double FirstAfter(const std::vector<Json>& trace, double after, const std::function<bool(const Json&)>& match) {
    for (const Json& e : trace)
        if (e.value("time", -1.0) > after && match(e)) return e["time"].get<double>();
    return -1;
}

bool Dumped(const Json& e, const char* label) { return e.value("kind", "") == "dump" && e.value("label", "") == label; }

class WindowKeys : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "battlefall-keys-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        // The steps only mark the moments the keys are pressed at; the window plays on
        // after them. The landing's last animator change (to "Idle") comes within a
        // second of the shoot button, before the mark.
        std::ofstream(dir_ / "keys.json") << R"({"prefs": {"IsAgree": 1}, "scene": "match", "steps": [
            {"wait_for": {"active": "Canvas/HUD/freefall_btn"}, "timeout": 30},
            {"wait": 0.5},
            {"dump": "plane"},
            {"wait_for": {"log": "落体时间"}, "timeout": 60},
            {"wait_for": {"active": "Canvas/HUD/shoot_btn2"}, "timeout": 120},
            {"wait": 1.5},
            {"dump": "landed"}]})";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(WindowKeys, SpaceJumpsWWalksAndFFires) {
    for (const char* tool : {"Xvfb", "xdotool"})
        ASSERT_FALSE(Shell(std::string("command -v ") + tool).empty()) << tool << " is missing: run scripts/setup.sh";
    VirtualDisplay x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    const fs::path trace = dir_ / "window.jsonl";
    Child game({BATTLEFALL_GAME_EXE, "--window", "--scenario", (dir_ / "keys.json").string(), "--trace", trace.string()},
               {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(game.started());
    const std::string xdo = "DISPLAY=" + x.display() + " xdotool ";
    auto dumpTime = [&](const char* label) {
        for (const Json& e : Trace(trace))
            if (Dumped(e, label)) return e["time"].get<double>();
        return -1.0;
    };
    ASSERT_TRUE(Until([&] { return dumpTime("plane") >= 0; }, 180)) << "the plane in the window";
    const std::string window = Shell(xdo + "search --sync --name Battlefall | head -1");
    ASSERT_FALSE(window.empty());
    const std::string id = window.substr(0, window.find('\n'));
    const std::string to = " --window " + id + " ";
    Shell(xdo + "windowfocus --sync " + id);

    Shell(xdo + "key" + to + "space");
    ASSERT_TRUE(Until([&] { return dumpTime("landed") >= 0; }, 300))
        << "space jumped from the plane (the freefall's log line, then the landing)";
    const double landed = dumpTime("landed");

    Shell(xdo + "key" + to + "space");
    auto animatorAfterLanding = [&](const char* state) {
        return FirstAfter(Trace(trace), landed, [state](const Json& e) {
            return e.value("kind", "") == "animator" && e.value("path", "") == "Player" && e.value("state", "") == state;
        });
    };
    // The waits are generous: the window's game runs several times slower than real
    // time on a loaded machine's software renderer (a jump lasts about 0.9 s of game time).
    EXPECT_TRUE(Until([&] { return animatorAfterLanding("Airborne") > 0; }, 30)) << "space jumped on the ground";
    EXPECT_TRUE(Until([&] { return animatorAfterLanding("Idle") > animatorAfterLanding("Airborne"); }, 30))
        << "and the character came down again";
    EXPECT_LT(animatorAfterLanding("OpenParachute"), 0) << "space on the ground opened the parachute";
    EXPECT_LT(FirstAfter(Trace(trace), landed,
                         [](const Json& e) { return e.value("kind", "") == "log" && e.value("text", "") == "跳伞111"; }),
              0);

    // Walking is told from the idle state the jump came down to.
    const double cameDown = animatorAfterLanding("Idle");
    Shell(xdo + "keydown" + to + "w");
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    Shell(xdo + "keyup" + to + "w");
    EXPECT_TRUE(Until(
        [&] {
            return FirstAfter(Trace(trace), cameDown, [](const Json& e) {
                       return e.value("kind", "") == "animator" && e.value("path", "") == "Player" &&
                              e.value("state", "") != "Idle";
                   }) > 0;
        },
        30))
        << "W moved the character out of its idle state";

    Shell(xdo + "keydown" + to + "f");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Shell(xdo + "keyup" + to + "f");
    EXPECT_TRUE(Until(
        [&] { return FirstAfter(Trace(trace), landed, [](const Json& e) { return e.value("kind", "") == "shot"; }) > 0; },
        30))
        << "F fired";
    game.stop();
}

}  // namespace
