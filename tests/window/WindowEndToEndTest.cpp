// The game in a real window under a virtual X server: the title screen's button is
// clicked with an X pointer event, and the window then shows the main menu as the
// headless picture of the same moment does.
#include "tests/window/Pictures.h"
#include "tests/window/WindowRun.h"
#include "tests/window/XScreenshot.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Json;
using namespace windowtest;

class WindowEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "battlefall-window-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        std::ofstream(dir_ / "seed.json") << R"({"prefs": {"IsAgree": 1}, "steps": []})";
        // The headless reference: the same start, the click, the menu a second later.
        std::ofstream(dir_ / "reference.json") << R"({"prefs": {"IsAgree": 1}, "steps": [
            {"wait_for": {"screen": "StartUI"}, "timeout": 30},
            {"dump": "title"},
            {"snapshot": "title"},
            {"click": "StartUI/Background/StartGame"},
            {"wait_for": {"screen": "MainUI"}, "timeout": 5},
            {"wait": 1},
            {"snapshot": "menu"}]})";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(WindowEndToEnd, AClickOnTheTitleScreenOpensTheMenuInTheWindow) {
    for (const char* tool : {"Xvfb", "xdotool"})
        ASSERT_FALSE(Shell(std::string("command -v ") + tool).empty()) << tool << " is missing: run scripts/setup.sh";

    // The reference run, and where the title screen's button lies on its screen.
    Child reference({BATTLEFALL_GAME_EXE, "--scenario", (dir_ / "reference.json").string(), "--snapshots",
                     (dir_ / "pictures").string(), "--trace", (dir_ / "reference.jsonl").string()},
                    {"SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(reference.wait(), 0);
    double buttonX = 0, buttonY = 0;
    for (const Json& e : Trace(dir_ / "reference.jsonl"))
        if (e.value("kind", "") == "dump")
            for (const Json& o : e["objects"])
                if (o.value("path", "") == "Canvas/StartUI/Background/StartGame") {
                    buttonX = (o["rect"][0].get<double>() + o["rect"][2].get<double>()) / 2;
                    buttonY = (o["rect"][1].get<double>() + o["rect"][3].get<double>()) / 2;
                }
    ASSERT_GT(buttonX, 0) << "the reference run's dump shows the button";
    const Picture want = ReadPng(dir_ / "pictures" / "menu.png");
    ASSERT_EQ(want.width, 720);

    VirtualDisplay x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    const std::string& display = x.display();

    const fs::path trace = dir_ / "window.jsonl";
    Child game({BATTLEFALL_GAME_EXE, "--window", "--scenario", (dir_ / "seed.json").string(), "--trace", trace.string()},
               {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(Until([&] { return ScreenCreated(Trace(trace), "StartUI"); }, 60)) << "the title screen in the window";
    const std::string xdo = "DISPLAY=" + display + " xdotool ";
    const std::string window = Shell(xdo + "search --sync --name Battlefall | head -1");
    ASSERT_FALSE(window.empty());
    const unsigned long id = std::stoul(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the screen's first frames shown
    // Window coordinates run from the top.
    Shell(xdo + fmt::format("mousemove --window {} {} {} click 1", id, static_cast<int>(buttonX),
                          static_cast<int>(1280 - buttonY)));
    ASSERT_TRUE(Until([&] { return ScreenCreated(Trace(trace), "MainUI"); }, 10)) << "the click opened the menu";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const Picture got = windowtest::Screenshot(display, id);
    game.stop();

    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    const double off = DifferentShare(got, want, 24);
    // The lobby's character breathes in its idle clip, and the window's picture is
    // taken at another moment of it than the headless one: about 1 % of the pixels
    // differ for that alone, while the title screen differs from the menu in 7 %.
    EXPECT_LT(off, 0.03) << "the window shows the menu of the headless picture";
    RecordProperty("different_share", std::to_string(off));
    // Not just any picture: the title screen differs from the menu in many more pixels.
    EXPECT_GT(DifferentShare(got, ReadPng(dir_ / "pictures" / "title.png"), 24), 0.02);
}

}  // namespace
