// The game in a real window under a virtual X server: the title screen's button is
// clicked with an X pointer event, and the window then shows the main menu as the
// headless picture of the same moment does.
#include "engine/json/JsonParse.h"

#include "tests/window/XScreenshot.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::Json;
using Clock = std::chrono::steady_clock;

// A child process, ended (SIGTERM, then SIGKILL) when it goes out of scope.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {}) {
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawnp(&pid_, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    }
    ~Child() { stop(); }
    bool started() const { return pid_ > 0; }
    // Waits for the end; the exit status, or -1.
    int wait() {
        if (pid_ <= 0) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

bool Until(std::function<bool()> done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

// The trace events written so far.
std::vector<Json> Trace(const fs::path& file) {
    std::vector<Json> out;
    std::ifstream in(file);
    std::string line, error;
    while (std::getline(in, line)) {
        Json j = engine::ParseJson(line, error);
        if (error.empty()) out.push_back(std::move(j));
    }
    return out;
}

bool Shown(const std::vector<Json>& trace, const std::string& screen) {
    for (const Json& e : trace)
        if (e.value("kind", "") == "screen" && e.value("name", "") == screen && e.value("op", "") == "create") return true;
    return false;
}

using Picture = windowtest::Picture;

// How far two pictures of one size differ: the share of pixels off by more than
// `tolerance` in some channel.
double DifferentShare(const Picture& a, const Picture& b, int tolerance) {
    size_t off = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3)
        for (int c = 0; c < 3; ++c)
            if (std::abs(a.rgb[i + c] - b.rgb[i + c]) > tolerance) {
                ++off;
                break;
            }
    return static_cast<double>(off) / (a.rgb.size() / 3);
}

Picture ReadPng(const fs::path& file) {
    Picture p;
    int n = 0;
    unsigned char* bytes = stbi_load(file.string().c_str(), &p.width, &p.height, &n, 3);
    if (!bytes) return p;
    p.rgb.assign(bytes, bytes + static_cast<size_t>(p.width) * p.height * 3);
    stbi_image_free(bytes);
    return p;
}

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

    // A virtual X server on a free display; it writes the display's number once ready.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Child xserver({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x1400x24", "-nolisten", "tcp"});
    close(fds[1]);
    char number[16] = {0};
    ASSERT_GT(read(fds[0], number, sizeof number - 1), 0) << "Xvfb did not start";
    close(fds[0]);
    const std::string display = ":" + std::string(number, strcspn(number, "\n"));

    const fs::path trace = dir_ / "window.jsonl";
    Child game({BATTLEFALL_GAME_EXE, "--window", "--scenario", (dir_ / "seed.json").string(), "--trace", trace.string()},
               {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(Until([&] { return Shown(Trace(trace), "StartUI"); }, 60)) << "the title screen in the window";
    const std::string xdo = "DISPLAY=" + display + " xdotool ";
    const std::string window = Shell(xdo + "search --sync --name Battlefall | head -1");
    ASSERT_FALSE(window.empty());
    const unsigned long id = std::stoul(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the screen's first frames shown
    // Window coordinates run from the top.
    Shell(xdo + fmt::format("mousemove --window {} {} {} click 1", id, static_cast<int>(buttonX),
                          static_cast<int>(1280 - buttonY)));
    ASSERT_TRUE(Until([&] { return Shown(Trace(trace), "MainUI"); }, 10)) << "the click opened the menu";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const Picture got = windowtest::Screenshot(display, id);
    game.stop();

    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    const double off = DifferentShare(got, want, 24);
    EXPECT_LT(off, 0.01) << "the window shows the menu of the headless picture";
    RecordProperty("different_share", std::to_string(off));
    // Not just any picture: the title screen differs from the menu in many more pixels.
    EXPECT_GT(DifferentShare(got, ReadPng(dir_ / "pictures" / "title.png"), 24), 0.02);
}

}  // namespace
