// A fight staged in the match and played through the game runner: the shoot button
// held on nothing empties the magazine, which reloads; an enemy behind the player
// hits them and the damage indicator points back; an enemy in front is shot (by the
// bot, through the crosshair as a player shoots): the hit marker shows, its health
// falls, the ammunition counts down, the kill reaches the kill feed; the reload
// button reloads early. The enemy behind fires unseen and the minimap marks it. The
// characters play their fight clips: firing, reloading, flinching and falling dead.
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "framework/MainView.h"
#include "framework/PlayerShooting.h"
#include "game/GameRunner.h"
#include "tests/match/DumpedObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using matchtest::FindDumped;

std::string Text(const engine::Json& dump, const char* path) {
    const engine::Json* o = FindDumped(dump, path);
    return o ? o->value("text", "?") : "missing";
}

bool Active(const engine::Json& dump, const char* path) {
    const engine::Json* o = FindDumped(dump, path);
    return o && (*o)["active"] == true;
}

// The centre of a UI object's dumped screen rectangle.
std::pair<float, float> Centre(const engine::Json& dump, const char* path) {
    const engine::Json* o = FindDumped(dump, path);
    if (!o) return {0, 0};
    const engine::Json& r = (*o)["rect"];
    return {(r[0].get<float>() + r[2].get<float>()) / 2, (r[1].get<float>() + r[3].get<float>()) / 2};
}

TEST(FightScenario, AmmunitionHitsDamageDirectionAndKillsReadOnTheHUD) {
    RunOptions options;
    options.scenario = std::string(BATTLEFALL_SOURCE_DIR) + "/tests/scenarios/fight.json";
    std::map<std::string, engine::Json> dumps;
    std::vector<engine::Json> reloads, hitsOnEnemies;
    int hitsOnPlayer = 0;
    std::map<std::string, std::set<std::string>> statesReached;  // by character
    std::vector<std::string> kills;  // the targets, in order
    options.onEvent = [&](const engine::Json& e) {
        const std::string kind = e.value("kind", "");
        if (kind == "dump") dumps[e.value("label", "")] = e["objects"];
        if (kind == "reload" && e.value("shooter", "") == "Player") reloads.push_back(e);
        if (kind == "hit" && e.value("shooter", "") == "Player") hitsOnEnemies.push_back(e);
        if (kind == "hit" && e.value("target", "") == "Player") ++hitsOnPlayer;
        if (kind == "animator") statesReached[e.value("path", "")].insert(e.value("state", ""));
        if (kind == "kill") kills.push_back(e.value("target", ""));
    };
    GameRunner runner(options);
    const GameRunner::Result result = runner.run();
    ASSERT_EQ(result.status, kExitDone) << result.message;

    const engine::Json& landed = dumps["landed"];
    EXPECT_EQ(Text(landed, "Canvas/HUD/HealthBar/Value"), "100");
    EXPECT_EQ(Text(landed, "Canvas/HUD/Ammo"), "30/30");
    for (const char* shown : {"Canvas/HUD/HealthBar", "Canvas/HUD/Crosshair", "Canvas/HUD/reload_btn"})
        EXPECT_TRUE(Active(landed, shown)) << shown;
    EXPECT_FALSE(Active(landed, "Canvas/HUD/HitMarker"));
    const float cy = Centre(landed, "Canvas/HUD/Crosshair").second;

    // The shoot button held for 3.2 s: 30 rounds at 11 a second, then the reload.
    EXPECT_EQ(Text(dumps["emptied"], "Canvas/HUD/Ammo"), "0/30");
    EXPECT_TRUE(Active(dumps["emptied"], "Canvas/HUD/ReloadBar")) << "the reload bar fills";
    EXPECT_EQ(Text(dumps["reloaded"], "Canvas/HUD/Ammo"), "30/30");
    ASSERT_GE(reloads.size(), 2u);
    EXPECT_EQ(reloads[0]["op"], "start");
    EXPECT_EQ(reloads[0]["rounds"], 0);
    EXPECT_NEAR(reloads[1]["time"].get<double>() - reloads[0]["time"].get<double>(), 2.2, 0.05);

    // Hit from behind: the indicator stands below the crosshair, the health is less.
    const engine::Json& hurt = dumps["hurt"];
    EXPECT_GE(hitsOnPlayer, 1);
    EXPECT_TRUE(Active(hurt, "Canvas/HUD/DamageIndicator"));
    EXPECT_LT(Centre(hurt, "Canvas/HUD/DamageIndicator").second, cy - 100) << "it points back";
    EXPECT_LT(std::stoi(Text(hurt, "Canvas/HUD/HealthBar/Value")), 100);
    // Behind the camera it fired unseen: the minimap marks it on its side of the
    // player (the minimap has north, +Z, up).
    ASSERT_TRUE(Active(hurt, "Canvas/HUD/Minimap/FireMarks/Mark1"));
    const engine::Json* enemy = FindDumped(hurt, "EnemySpawner/Enemy_01");
    const engine::Json* me = FindDumped(hurt, "Player");
    ASSERT_TRUE(enemy && me);
    const auto [mx, my] = Centre(hurt, "Canvas/HUD/Minimap/FireMarks/Mark1");
    const auto [ox, oy] = Centre(hurt, "Canvas/HUD/Minimap");
    const float dx = (*enemy)["position"][0].get<float>() - (*me)["position"][0].get<float>();
    const float dz = (*enemy)["position"][2].get<float>() - (*me)["position"][2].get<float>();
    EXPECT_NEAR(std::atan2(my - oy, mx - ox), std::atan2(dz, dx), 0.2) << "the mark lies the way the shots came from";

    // The enemy in front, hit through the crosshair.
    const engine::Json& hit = dumps["hit"];
    EXPECT_TRUE(Active(hit, "Canvas/HUD/HitMarker"));
    ASSERT_FALSE(hitsOnEnemies.empty());
    EXPECT_LT(hitsOnEnemies[0]["health"].get<float>(), 100) << "its health fell";
    EXPECT_NE(Text(hit, "Canvas/HUD/Ammo"), "30/30") << "the ammunition counts down";

    const engine::Json& killed = dumps["killed"];
    const std::string line = Text(killed, "Canvas/HUD/KillFeed/Line1");
    EXPECT_EQ(line.rfind("你 击败了 Enemy_0", 0), 0u) << line;
    EXPECT_FALSE(Active(killed, "Canvas/HUD/KillFeed/Line2"));
    const engine::Json* marker = FindDumped(killed, "Canvas/HUD/HitMarker");
    ASSERT_NE(marker, nullptr);
    EXPECT_GT((*marker)["scale"][0].get<float>(), 1) << "a kill's hit marker looks different";

    // The reload button starts a reload of a part-spent magazine.
    ASSERT_GE(reloads.size(), 3u);
    EXPECT_EQ(reloads[2]["op"], "start");
    EXPECT_LT(reloads[2]["rounds"].get<int>(), 30);

    // The clips of the fight: the player fired, reloaded and flinched at the hits;
    // the enemy it killed fired, flinched and fell.
    for (const char* state : {"Fire", "Reload", "Hit"})
        EXPECT_TRUE(statesReached["Player"].count(state)) << "the player's animator never reached " << state;
    ASSERT_FALSE(kills.empty());
    for (const char* state : {"Fire", "Hit", "Death"})
        EXPECT_TRUE(statesReached[kills[0]].count(state)) << kills[0] << "'s animator never reached " << state;
    EXPECT_FALSE(statesReached["Player"].count("Death")) << "the player lives";

    // Over the right shoulder: the character stands in the lower left of the
    // picture and takes at most a sixth of its height, also while aiming narrows
    // the view. The model stands a little taller than its capsule, with its cap.
    engine::Engine& e = *runner.engine();
    const engine::Camera* cam = e.service<MainView>().camera();
    engine::SceneObject* player = e.findWithTag("Player");
    ASSERT_TRUE(cam && player);
    const auto* body = player->get<engine::CapsuleCollider>();
    auto* aim = player->get<PlayerShooting>();
    ASSERT_TRUE(body && aim);
    for (bool aiming : {false, true}) {
        SCOPED_TRACE(aiming ? "aiming" : "not aiming");
        aim->SetAiming(aiming);
        for (int i = 0; i < 120; ++i) e.frame(1.0 / 60);  // the camera eases to the state
        const engine::Vec3 feet = cam->worldToScreenPoint(player->position());
        const engine::Vec3 head = cam->worldToScreenPoint(player->position() + engine::Vec3(0, body->height() + 0.1f, 0));
        const engine::Rect picture = cam->pixelRect();
        EXPECT_LE(std::abs(head.y - feet.y), picture.height / 6) << "the character's height on the picture";
        EXPECT_LT(feet.x, picture.x + picture.width / 2) << "left of the middle";
        EXPECT_LT(head.y, picture.y + picture.height / 2) << "its head below the middle (y up)";
    }
}

}  // namespace
