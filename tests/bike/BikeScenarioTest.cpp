// The motorbike mode played through the game runner: the Garage seeds the store and
// shows coins paid by a rewarded video, a run with the bot at the handlebars ends,
// and the finish menu leads back to the Garage.
#include "game/GameRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Ui.h"
#include "moto/BikeInputSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace {

using engine::Json;

TEST(BikeScenario, TheBotRidesARunThatEndsAndTheFinishMenuLeadsBack) {
    std::vector<Json> events;
    RunOptions options;
    options.scenario = std::string(BATTLEFALL_SOURCE_DIR) + "/tests/scenarios/bike_run.json";
    options.onEvent = [&](const Json& e) { events.push_back(e); };
    GameRunner runner(options);
    const GameRunner::Result result = runner.run();
    ASSERT_EQ(result.status, kExitDone) << result.message;

    std::vector<std::string> scenes;
    std::vector<int> coins;
    bool crashed = false, timedOut = false;
    std::map<std::string, Json> atEnd;
    std::vector<std::string> sounds;  // "<op> <clip>" of the run's sounds
    for (const Json& e : events) {
        const std::string kind = e["kind"];
        if (kind == "sound") sounds.push_back(e["op"].get<std::string>() + " " + e["clip"].get<std::string>());
        if (kind == "scene" && e["op"] == "active") scenes.push_back(e["name"]);
        if (kind == "pref" && e["key"] == "Coins") coins.push_back(e["value"]);
        if (kind == "log" && e["text"].get<std::string>().rfind("死亡===", 0) == 0) crashed = true;
        if (kind == "dump")
            for (const Json& o : e["objects"]) atEnd[o["path"]] = o;
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"startup", "Garage", "Highway", "Garage"}));
    // Seeded with 500, a rewarded video of 30, then the run's awards.
    ASSERT_GE(coins.size(), 2u);
    EXPECT_EQ(coins[0], 500);
    EXPECT_EQ(coins[1], 530);
    // The end panel shows the balance the run started with.
    EXPECT_EQ(atEnd["Canvas/finishMenu/endMenuScore"]["text"], "530");
    timedOut = atEnd["Canvas/timeTrialMenu/timeCountText"]["text"] == "0 s";
    EXPECT_TRUE(crashed || timedOut);
    const std::string distance = atEnd["Canvas/HUD/distanceText"]["text"];
    EXPECT_NE(distance, "0.00 km");

    // The scenes' sounds: the menu's and the run's music, the engine, the awards,
    // and the end: the warning and a stopped engine, or the crash.
    auto played = [&](const std::string& line) { return std::count(sounds.begin(), sounds.end(), line); };
    EXPECT_GE(played("play sounds/music.wav"), 2) << "the Garage's and the run's";
    EXPECT_EQ(played("play sounds/engine.wav"), 1);
    EXPECT_GE(played("once sounds/wind.wav"), 1) << "the bot passes score gates";
    if (timedOut) {
        EXPECT_EQ(played("play sounds/time_down.wav"), 1);
        EXPECT_EQ(played("stop sounds/engine.wav"), 1);
    } else {
        EXPECT_EQ(played("once sounds/dead.wav"), 1);
    }
}

// The scenario step {"bot": ...} hands the run's bike to the bike's bot, also when
// it comes before the run scene loads, and takes it back.
TEST(BikeScenario, TheBotStepHandsTheBikeToItsBotAndTakesItBack) {
    struct Case {
        const char* steps;  // after the run scene has loaded
        bool riding;        // the bot rides at the end
    };
    for (Case c : {Case{"", true}, Case{R"(, {"bot": false}, {"wait": 0.5})", false}}) {
        SCOPED_TRACE(c.steps);
        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           ("battlefall-bike-bot-" + std::to_string(getpid()) + ".json");
        std::ofstream(file) << R"({"scene": "Garage", "steps": [{"wait_frames": 2}, {"bot": true},
            {"click": "Canvas/Play"}, {"wait_for": {"scene": "Highway"}, "timeout": 5}, {"wait": 2})"
                            << c.steps << "]}";
        RunOptions options;
        options.scenario = file.string();
        GameRunner runner(options);
        const GameRunner::Result result = runner.run();
        std::filesystem::remove(file);
        ASSERT_EQ(result.status, kExitDone) << result.message;
        moto::BikeInputSystem* input = moto::BikeInputSystem::Find(*runner.engine());
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->botDriving, c.riding);
    }
}

// The best score is kept in the preferences store: a second start of the game, on
// the same store, shows it, and a run that does not beat it leaves it as it was.
TEST(BikeScenario, TheStoredBestScoreSurvivesARestart) {
    const std::string tag = std::to_string(getpid());
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("battlefall-bike-best-" + tag);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("battlefall-bike-best-" + tag + ".json");
    std::filesystem::remove_all(dir);
    std::ofstream(file) << R"({"scene": "Highway", "steps": [{"bot": true},
        {"wait_for": {"active": "Canvas/finishMenu"}, "timeout": 90}, {"wait_frames": 1}]})";
    struct Ended {
        std::string score, best;
        bool newBest = false;
        int stored = 0;
    };
    auto play = [&] {
        RunOptions options;
        options.scenario = file.string();
        options.dataDir = dir.string();
        GameRunner runner(options);
        const GameRunner::Result result = runner.run();
        EXPECT_EQ(result.status, kExitDone) << result.message;
        engine::Engine& e = *runner.engine();
        auto text = [&](const char* path) {
            engine::SceneObject* o = e.findActive(path);
            return o && o->get<engine::TextLabel>() ? o->get<engine::TextLabel>()->text : std::string("(none)");
        };
        engine::SceneObject* mark = e.findAny("Canvas/finishMenu/NewBest");
        return Ended{text("Canvas/finishMenu/summaryScore"), text("Canvas/finishMenu/summaryBest"),
                     mark && mark->activeSelf(), e.prefs().getInt("BikeBestScore")};
    };
    const Ended first = play();
    EXPECT_GT(first.stored, 0);
    EXPECT_EQ(first.best, std::to_string(first.stored));
    EXPECT_EQ(first.score, first.best);
    EXPECT_TRUE(first.newBest);
    const Ended second = play();
    EXPECT_EQ(second.best, first.best) << "the best of the first start";
    EXPECT_EQ(second.stored, first.stored);
    EXPECT_FALSE(second.newBest) << "the same run again is no new best";
    std::filesystem::remove(file);
    std::filesystem::remove_all(dir);
}

}  // namespace
