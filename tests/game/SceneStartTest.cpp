// Starting a run in a named scene: the boot object's registry and bridge serve the
// scene, and none of the start-up screens show.
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "game/GameRunner.h"
#include "platform/CommonSDKComponent.h"
#include "platform/GameEntry.h"
#include "platform/PlatformMessage.h"
#include "tests/game/GameTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using engine::Json;

using gametest::WriteScenario;

// Plays a scenario to its end inside the constructor. The runner is kept afterwards, so a test can
// still look into the engine as the run left it.
struct PlayedRun {
    // Declared before the runner and so destroyed after it: an event raised while the runner is
    // torn down would still find this list.
    std::vector<Json> events;
    std::unique_ptr<GameRunner> runner;
    GameRunner::Result result;

    explicit PlayedRun(const std::string& scenario, std::optional<std::string> scene = std::nullopt) {
        RunOptions o;
        o.scenario = WriteScenario("s.json", scenario).string();
        o.scene = std::move(scene);
        // The callback holds the address of this object, so a PlayedRun must not be moved while
        // its runner is alive.
        o.onEvent = [this](const Json& e) { events.push_back(e); };
        runner = std::make_unique<GameRunner>(std::move(o));
        result = runner->run();
    }
    // The scene events in the order they came, each as its operation and the scene's name, such as
    // "load match".
    std::vector<std::string> scenes() const {
        std::vector<std::string> out;
        for (const Json& e : events)
            if (e["kind"] == "scene") out.push_back(e["op"].get<std::string>() + " " + e["name"].get<std::string>());
        return out;
    }
    // The ids of the calls sent out to the platform side, in order.
    std::vector<int64_t> requests() const {
        std::vector<int64_t> out;
        for (const Json& e : events)
            if (e["kind"] == "native-out") out.push_back(e["id"].get<int64_t>());
        return out;
    }
};

TEST(SceneStart, TheNamedSceneRunsWithTheBootObjectsServicesAndNoStartUpScreens) {
    // The match scene's ads service reaches the channel through the kept registry.
    const PlayedRun run(R"({"scene": "match", "prefs": {"Coins": 120}, "steps": [
        {"wait_for": {"scene": "match"}, "timeout": 1},
        {"wait": 0.5},
        {"call": {"object": "VivoManager", "component": "VivoRpkSDK", "method": "rewardAddCoin", "arg": 30}},
        {"wait": 0.5}]})");
    ASSERT_EQ(run.result.status, kExitDone) << run.result.message;
    // The startup scene is loaded and active first even though match was asked for, and it is
    // unloaded before match becomes active.
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"load startup", "active startup", "load match", "unload startup",
                                                      "active match"}));
    engine::Engine& e = *run.runner->engine();
    EXPECT_EQ(PlatformMessage::mChannel, PlatformMessage::PLATFORM_VIVO);
    ASSERT_TRUE(GameEntry::CommonSDK);
    // Compares addresses: the component lives in the kept scene itself, which is why it is still
    // there after startup was unloaded.
    EXPECT_EQ(&GameEntry::CommonSDK->scene(), &e.keptScene());
    // No agreement screen, no channel start-up sequence: only the rewarded video.
    EXPECT_EQ(e.findActive("pag_Protocol"), nullptr);
    EXPECT_EQ(e.findActive("pag_Advise"), nullptr);
    EXPECT_EQ(run.requests(), std::vector<int64_t>{205});
    // 120 from the scenario's prefs plus the 30 passed to rewardAddCoin.
    EXPECT_EQ(e.prefs().getInt("Coins"), 150);
}

// The first run names the scene and waits for it by build index. Indexes count from 0, so in the
// order startup, menu, match, weapons the last is 3. The second run asks for match in the scenario
// and weapons from outside, and can finish only if weapons is the scene that runs.
TEST(SceneStart, TheScenariosSceneAndTheCommandLineAgreeAndTheCommandLineWins) {
    const PlayedRun fromScenario(R"({"scene": "weapons", "steps": [{"wait_for": {"scene": 3}, "timeout": 0.1}]})");
    EXPECT_EQ(fromScenario.result.status, kExitDone) << fromScenario.result.message;
    const PlayedRun fromCommandLine(R"({"scene": "match", "steps": [{"wait_for": {"scene": "weapons"}, "timeout": 0.1}]})",
                              "weapons");
    EXPECT_EQ(fromCommandLine.result.status, kExitDone) << fromCommandLine.result.message;
}

TEST(SceneStart, AnUnknownSceneNameIsBadInputNamingTheScenes) {
    const PlayedRun run(R"({"steps": []})", "Nowhere");
    EXPECT_EQ(run.result.status, kExitBadInput);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the text.
    EXPECT_EQ(run.result.message.rfind("scene \"Nowhere\": no scene of that name in the build list (startup, menu, match, weapons", 0), 0u)
        << run.result.message;
    // The name is refused before any scene is loaded, startup included.
    EXPECT_TRUE(run.scenes().empty());
}

}  // namespace
