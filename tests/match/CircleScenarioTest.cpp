// The circle and the maps in the match scene itself, played by the game runner: the
// wiring of the scene (no errors), the countdown from the landing, the big map's
// buttons and the first shrink with the ring shown.
#include "engine/json/Json.h"
#include "game/GameRunner.h"
#include "tests/match/DumpedObjects.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using matchtest::FindDumped;

// The times come from the events sent during the run, the states from the dumps the scenario takes
// under the labels "landed", "big map" and "shrinking". All checks are made after the run has
// ended.
TEST(CircleScenario, FromTheLandingTheCountdownRunsThenTheZoneShrinksWithItsRingAndTheBigMapOpensAndCloses) {
    RunOptions options;
    options.scenario = std::string(BATTLEFALL_SOURCE_DIR) + "/tests/scenarios/circle.json";
    std::vector<std::string> errors;
    std::map<std::string, double> circleAt;
    std::map<std::string, engine::Json> dumps;
    options.onEvent = [&](const engine::Json& e) {
        const std::string kind = e.value("kind", "");
        if (kind == "log" && e.value("level", "") == "error") errors.push_back(e.value("text", ""));
        // emplace keeps the first time for each operation, so a later countdown or shrink cannot
        // overwrite the one measured here. The dumps work the other way: a repeated label replaces
        // the earlier one.
        if (kind == "circle") circleAt.emplace(e.value("op", ""), e.value("time", 0.0));
        if (kind == "dump") dumps[e.value("label", "")] = e["objects"];
    };
    GameRunner runner(options);
    const GameRunner::Result result = runner.run();
    ASSERT_EQ(result.status, kExitDone) << result.message;
    // Comparing with an empty list, rather than checking the count, prints the error texts when
    // the test fails.
    EXPECT_EQ(errors, std::vector<std::string>{});

    const engine::Json& landed = dumps["landed"];
    const engine::Json* tip = FindDumped(landed, "Canvas/HUD/tip_text");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ((*tip)["text"], "距离缩圈时间：30秒");
    ASSERT_NE(FindDumped(landed, "Ring"), nullptr);
    EXPECT_EQ((*FindDumped(landed, "Ring"))["active"], false);
    const engine::Json* manager = FindDumped(landed, "CircleManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ((*manager)["circle"]["active"], true);
    EXPECT_EQ((*manager)["circle"]["bigR"], 500);

    // Checked first because the map's [] would quietly add a missing operation with time 0.
    ASSERT_EQ(circleAt.count("countdown"), 1u);
    ASSERT_EQ(circleAt.count("shrink"), 1u);
    EXPECT_NEAR(circleAt["shrink"] - circleAt["countdown"], 30, 0.05);
    // If no icons event came, the time reads 0 and the difference cannot be near 3.
    EXPECT_NEAR(circleAt["icons"] - circleAt["countdown"], 3, 0.05);

    EXPECT_EQ((*FindDumped(dumps["big map"], "Canvas/HUD/BigMap"))["visible"], true);

    const engine::Json& shrinking = dumps["shrinking"];
    EXPECT_EQ((*FindDumped(shrinking, "Canvas/HUD/BigMap"))["visible"], false);
    EXPECT_EQ((*FindDumped(shrinking, "Canvas/HUD/tip_text"))["text"], "");
    EXPECT_EQ((*FindDumped(shrinking, "Ring"))["active"], true);
    const engine::Json& circle = (*FindDumped(shrinking, "CircleManager"))["circle"];
    // Together with the next check this shows that the dump was taken in the middle of the first
    // shrink, between 500 and 300.
    EXPECT_LT(circle["bigR"].get<double>(), 500);
    EXPECT_GT(circle["bigR"].get<double>(), 300);
    // The ring's scale is a diameter, so it is twice the radius in the same dump.
    EXPECT_NEAR((*FindDumped(shrinking, "Ring"))["scale"][0].get<double>(), circle["bigR"].get<double>() * 2, 0.01);
}

}  // namespace
