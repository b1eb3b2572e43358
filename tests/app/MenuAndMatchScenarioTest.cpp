// The whole game from the start-up scene through the menu, the match, the in-match
// settings panel and the end screen, played by the game runner from a scenario file.
#include "game/GameRunner.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Reduces the run's events to one list of strings, scenes and screens mixed, so a single
// comparison checks both what happened and in which order.
TEST(MenuAndMatchScenario, EveryScreenAndSceneChangeHappensInOrder) {
    RunOptions options;
    options.scenario = std::string(BATTLEFALL_SOURCE_DIR) + "/tests/scenarios/menu_and_match.json";
    // Events of screens outside this set are ignored, so others may appear without breaking the
    // test.
    const std::set<std::string> screens{"StartUI", "MainUI", "LoadingUI", "Setting_gameUI", "EndUI"};
    std::vector<std::string> changes;
    options.onEvent = [&](const engine::Json& e) {
        const std::string kind = e.value("kind", "");
        // Only activations whose index is an integer count; the type is checked before get<int>()
        // converts it.
        if (kind == "scene" && e.value("op", "") == "active" && e["index"].is_number_integer())
            changes.push_back("scene " + std::to_string(e["index"].get<int>()));
        else if (kind == "screen" && screens.count(e.value("name", "")))
            changes.push_back(e.value("op", "") + " " + e.value("name", ""));
    };

    GameRunner runner(options);
    const GameRunner::Result result = runner.run();
    ASSERT_EQ(result.status, kExitDone) << result.message;

    // The next screen is created before the previous one closes, and the loading screen closes
    // before scene 2 becomes active. This stretch is expected twice: after start-up and again
    // after the settings panel returns to scene 1.
    const std::vector<std::string> toTheMatch{
        "create StartUI", "create MainUI",  "close StartUI", "create LoadingUI",
        "close MainUI",   "close LoadingUI", "scene 2"};
    std::vector<std::string> expected{"scene 0", "scene 1"};
    expected.insert(expected.end(), toTheMatch.begin(), toTheMatch.end());
    for (const char* change : {"create Setting_gameUI", "close Setting_gameUI", "scene 1"}) expected.push_back(change);
    expected.insert(expected.end(), toTheMatch.begin(), toTheMatch.end());
    for (const char* change : {"create EndUI", "close EndUI", "scene 0"}) expected.push_back(change);
    EXPECT_EQ(changes, expected);
}

}  // namespace
