// The descent played whole by the game runner: from the menu to the match, one
// press of the jump button, then freefall, parachute and landing by themselves; on
// the ground a swipe on the look pad turns the camera.
#include "engine/json/Json.h"
#include "game/GameRunner.h"
#include "tests/match/DumpedObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using matchtest::FindDumped;

TEST(DescentScenario, OneJumpLeadsThroughFreefallAndParachuteToTheLandingThatStartsTheMatch) {
    RunOptions options;
    options.scenario = std::string(BATTLEFALL_SOURCE_DIR) + "/tests/scenarios/descent.json";
    std::vector<std::string> descent;
    int cancels = 0;
    engine::Json landed, looked;
    options.onEvent = [&](const engine::Json& e) {
        const std::string kind = e.value("kind", "");
        if (kind == "log") {
            const std::string text = e.value("text", "");
            for (const char* line : {"落体时间", "跳伞时间", "Triggers", "跳伞111"})
                if (text == line) descent.push_back(text);
            cancels += text == "Cancel";
        } else if (kind == "dump" && e.value("label", "") == "landed") {
            landed = e["objects"];
        } else if (kind == "dump" && e.value("label", "") == "looked") {
            looked = e["objects"];
        }
    };
    GameRunner runner(options);
    const GameRunner::Result result = runner.run();
    ASSERT_EQ(result.status, kExitDone) << result.message;

    const std::vector<std::string> expected{"落体时间", "跳伞时间", "Triggers", "跳伞111"};
    EXPECT_EQ(descent, expected);
    EXPECT_EQ(cancels, 2) << "by the plane 0.5 s after the jump, and by the HUD with its freefall request";

    const engine::Json* match = FindDumped(landed, "DataItem");
    ASSERT_NE(match, nullptr);
    EXPECT_EQ((*match)["match"]["isGameStart"], true);
    for (const char* shown : {"Canvas/HUD/jump_btn", "Canvas/HUD/crouch_btn", "Canvas/HUD/dete_obj1", "Canvas/HUD/dete_obj2",
                              "Canvas/HUD/shoot_btn2"}) {
        const engine::Json* o = FindDumped(landed, shown);
        ASSERT_NE(o, nullptr) << shown;
        EXPECT_EQ((*o)["active"], true) << shown;
    }
    const engine::Json* player = FindDumped(landed, "Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ((*player)["motor"]["groundDistance"], 0);
    EXPECT_EQ((*player)["motor"]["isParachute"], false);

    // A swipe to the right on the look pad turns the camera as the mouse moved right
    // does in a window: its yaw grows.
    const engine::Json* before = FindDumped(landed, "MainCamera");
    const engine::Json* after = FindDumped(looked, "MainCamera");
    ASSERT_TRUE(before && after);
    EXPECT_GT((*after)["euler"][1].get<double>(), (*before)["euler"][1].get<double>() + 10)
        << "before " << (*before)["euler"] << ", after " << (*after)["euler"];
}

}  // namespace
