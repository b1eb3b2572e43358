// The whole game from the main menu into the weapon repository, where a weapon of
// list 3 is chosen and an attachment fitted, and back to the menu, played by the
// game runner from a scenario file.
#include "game/GameRunner.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(WeaponRepositoryScenario, ChoosesAWeaponFitsAnAttachmentAndReturns) {
    RunOptions options;
    options.scenario = std::string(BATTLEFALL_SOURCE_DIR) + "/tests/scenarios/weapon_repository.json";
    engine::Json dump;
    std::vector<engine::Json> changes;  // scene activations and loads, the screen's own events
    options.onEvent = [&](const engine::Json& e) {
        const std::string kind = e.value("kind", "");
        if (kind == "dump" && e.value("label", "") == "fitted") dump = e;
        if (kind == "scene" || (kind == "screen" && e.value("name", "") == "WeaponUI")) changes.push_back(e);
    };
    GameRunner runner(options);
    const GameRunner::Result result = runner.run();
    ASSERT_EQ(result.status, kExitDone) << result.message;

    // The dump: the chosen model alone, its compensator fitted, its texts.
    ASSERT_TRUE(dump.contains("objects"));
    std::map<std::string, engine::Json> at;
    for (const engine::Json& o : dump["objects"]) at[o["path"].get<std::string>()] = o;
    std::vector<std::string> visibleModels;
    for (auto& [path, o] : at)
        if (path.starts_with("WeaponsContainer/") && path.find('/', 17) == std::string::npos && o["visible"] == true)
            visibleModels.push_back(path);
    EXPECT_EQ(visibleModels, std::vector<std::string>{"WeaponsContainer/YouSun"});
    EXPECT_EQ(at["WeaponsContainer/YouSun/03buchang/Compensator"]["visible"], true);
    EXPECT_EQ(at["WeaponsContainer/YouSun/02xiaoying/Suppressor"]["visible"], false);
    EXPECT_EQ(at["Canvas/WeaponUI/Info/Name"]["text"], "游隼射手步枪");
    EXPECT_EQ(at["Canvas/WeaponUI/Info/Bullet"]["text"], "7.62mm");
    EXPECT_EQ(at["Canvas/WeaponUI/Info/Intro"]["text"], "半自动射手步枪，兼顾射速与精度，是中远距离的可靠选择。");
    std::vector<std::string> tabs, cards;
    for (int t = 1; t <= 3; ++t)
        if (at["Canvas/WeaponUI/EquipTabs/Equip" + std::to_string(t)]["visible"] == true) tabs.push_back("Equip" + std::to_string(t));
    EXPECT_EQ(tabs, (std::vector<std::string>{"Equip1", "Equip2", "Equip3"}));
    for (int k = 101; k <= 111; ++k) {
        const std::string card = "Bujian" + std::to_string(k);
        if (at["Canvas/WeaponUI/EquipPanels/EquipPanel2/" + card]["visible"] == true) cards.push_back(card);
    }
    EXPECT_EQ(cards, (std::vector<std::string>{"Bujian106", "Bujian109"}));

    // Back to the menu: its load is ready at once; 0.5 s later it activates and the
    // screen closes in that same frame.
    const engine::Json* load = nullptr;
    const engine::Json* active = nullptr;
    const engine::Json* closed = nullptr;
    bool inRepository = false;
    for (const engine::Json& e : changes) {
        if (e["kind"] == "scene" && e["op"] == "active" && e["index"] == 3) inRepository = true;
        if (!inRepository) continue;
        if (e["kind"] == "scene" && e["op"] == "load" && e["index"] == 1 && !load) load = &e;
        if (e["kind"] == "scene" && e["op"] == "active" && e["index"] == 1 && !active) active = &e;
        if (e["kind"] == "screen" && e["op"] == "close" && !closed) closed = &e;
    }
    ASSERT_TRUE(load && active && closed);
    EXPECT_EQ((*closed)["frame"], (*active)["frame"]);
    const double waited = (*active)["time"].get<double>() - (*load)["time"].get<double>();
    EXPECT_GE(waited, 0.5);
    EXPECT_LE(waited, 0.5 + 3.0 / 60);
}

}  // namespace
