// A whole match played by the bot through the game runner: from the menu to the
// match, the jump, then the bot until the end screen, and its return to start-up.
#include "engine/json/Json.h"
#include "engine/core/Engine.h"
#include "game/GameRunner.h"
#include "match/FightHUD.h"
#include "tests/match/DumpedObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

namespace {

using matchtest::FindDumped;

TEST(MatchBotScenario, TheBotPlaysAWholeMatchToTheEndScreenAndBackToStartUp) {
    RunOptions options;
    options.scenario = std::string(BATTLEFALL_SOURCE_DIR) + "/tests/scenarios/match_bot.json";
    std::map<std::string, int> kinds;
    int endScreens = 0, hitsOnPlayer = 0, hitsByPlayer = 0, enemiesIn = 0, enemiesOut = 0, footsteps = 0;
    double endTime = 0;
    engine::Json end;
    GameRunner* live = nullptr;
    // Enemies' kills of each other, and how many of them the kill feed showed a
    // moment later.
    int enemyKills = 0, enemyKillsInFeed = 0;
    std::string feedLine;  // the line a kill among enemies is waited for with
    double feedBy = 0;
    options.onEvent = [&](const engine::Json& e) {
        const std::string kind = e.value("kind", "");
        ++kinds[kind];
        const double now = e.value("time", 0.0);
        if (!feedLine.empty() && now >= feedBy && live) {
            const FightHUD* hud = live->engine()->findComponent<FightHUD>();
            const std::vector<std::string> lines = hud ? hud->killLines() : std::vector<std::string>{};
            enemyKillsInFeed += std::find(lines.begin(), lines.end(), feedLine) != lines.end();
            feedLine.clear();
        }
        if (kind == "kill") {
            auto name = [&](const char* key) {
                const std::string path = e.value(key, "");
                return path.substr(path.rfind('/') + 1);
            };
            if (name("shooter").starts_with("Enemy") && name("target").starts_with("Enemy") && feedLine.empty()) {
                ++enemyKills;
                feedLine = name("shooter") + FightHUD::kKilled + name("target");
                feedBy = now + 0.1;
            }
        }
        if (kind == "screen" && e.value("name", "") == "EndUI" && e.value("op", "") == "create") {
            ++endScreens;
            endTime = e.value("time", 0.0);
        }
        if (kind == "dump" && e.value("label", "") == "end") end = e["objects"];
        if (kind == "hit") {
            const bool byPlayer = e.value("shooter", "").ends_with("Player");
            hitsByPlayer += byPlayer;
            hitsOnPlayer += !byPlayer && e.value("target", "").ends_with("Player");
        }
        footsteps += kind == "sound" && e.value("clip", "") == "sounds/footstep.wav";
        if (kind == "ai") {
            enemiesIn += e.value("op", "") == "spawned";
            enemiesOut += e.value("op", "") == "died";
        }
    };
    const auto started = std::chrono::steady_clock::now();
    GameRunner runner(options);
    live = &runner;
    const GameRunner::Result result = runner.run();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(result.status, kExitDone) << result.message;
    RecordProperty("wall_seconds", std::to_string(wall));
    RecordProperty("game_seconds_to_end", std::to_string(endTime));
    std::printf("whole match: %.1f s of game time in %.1f s of wall time\n", endTime, wall);

    EXPECT_EQ(endScreens, 1);
    // A win (no enemy left), and the end screen says so; the checks of the verdict
    // below hold for a death too.
    const engine::Json* match = FindDumped(end, "DataItem");
    const engine::Json* player = FindDumped(end, "Player");
    const engine::Json* verdict = FindDumped(end, "Canvas/EndUI/Text");
    ASSERT_TRUE(match && player && verdict);
    const bool won = (*match)["match"]["ai_count"] == 0;
    EXPECT_NE(won, (*player)["motor"]["isDead"].get<bool>());
    EXPECT_TRUE(won) << "the bot wins the match";
    EXPECT_EQ((*verdict)["text"], won ? "胜利！" : "菜！");
    // The verdict, the kill count and the death message each have their own place.
    const engine::Json* kills = FindDumped(end, "Canvas/EndUI/Kills");
    const engine::Json* dead = FindDumped(end, "Canvas/HUD/DeadText");
    ASSERT_TRUE(kills && dead);
    EXPECT_EQ((*kills)["text"], "击杀 " + std::to_string(19 - (*match)["match"]["ai_count"].get<int>()));
    auto apart = [](const engine::Json& a, const engine::Json& b) {
        const engine::Json &r = a["rect"], &s = b["rect"];
        return r[2] <= s[0] || s[2] <= r[0] || r[3] <= s[1] || s[3] <= r[1];
    };
    EXPECT_TRUE(apart(*verdict, *dead)) << "\"菜！\" does not lie on \"You are Dead!\"";
    EXPECT_TRUE(apart(*verdict, *kills));
    EXPECT_TRUE(apart(*kills, *dead));
    EXPECT_GT(footsteps, 0) << "steps near the camera are heard";
    EXPECT_GT(kinds["circle"], 0) << "the circle counted down and shrank";
    EXPECT_GT(kinds["shot"], 0);
    EXPECT_GT(hitsByPlayer, 0) << "the bot hit enemies";
    // A fight, not a massacre: the enemies hit back, and the bot still wins.
    EXPECT_GE(hitsOnPlayer, 3) << "the enemies hit the bot";
    EXPECT_LT((*player)["motor"]["health"].get<float>(), 100);
    EXPECT_GT(enemyKills, 0) << "enemies killed each other";
    EXPECT_EQ(enemyKillsInFeed, enemyKills) << "and the kill feed said so";
    EXPECT_GT(kinds["bot"], 0);
    EXPECT_GT(enemiesIn, 0) << "the enemies came in";
    EXPECT_GT(enemiesOut, 0) << "and some of them died";
}

}  // namespace
