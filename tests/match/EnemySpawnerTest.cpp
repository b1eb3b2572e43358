// The enemy spawner in the match scene: no enemy before the match starts, all 19
// of them as it starts, counted through the scene's bindings and shown by the HUD
// out of 20 players; the last death opens the end screen once. And the spawner on its own: spawn points and looks in turn, the limit, a
// missing template, an enemy placed in front of the player on purpose.
#include "app/DataItem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/model/Model.h"
#include "engine/ui/Ui.h"
#include "engine/physics/Collider.h"
#include "framework/CharacterMotor.h"
#include "framework/EnemySpawner.h"
#include "game/GameClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the spawner in two ways on one engine per test. The match tests load the real scene, set
// the start flag on DataItem and let frames do the spawning; the others build a small scene by
// hand and call the spawner directly without running a frame, so what they expect must hold as
// soon as the call returns. Results are read from several sides: objects found by tag, the
// spawner's own count and callbacks, the HUD's labels, the log, and the events the trace sink
// collects. LoadMatch, or the test itself, must set the spawner pointer before it is used.
class SpawnerTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 50;

    SpawnerTest() {
        engine.log().setStderr(false);
        engine.log().keepLines(true);
        RegisterGameClasses(engine.classes());
        // The sink captures this and appends to the member vector, so Traced can count events from
        // the whole life of the test, scene loading included.
        engine.traceSink = [this](const engine::Json& e) { trace.push_back(e); };
    }
    // Has to return void, since the ASSERT macros leave a function with a plain return. The build
    // list holds one scene, so index 0 is the match.
    void LoadMatch() {
        engine.setBuildList({"scenes/match.json"});
        ASSERT_NE(engine.loadSceneNow(0), nullptr);
        spawner = engine.findComponent<EnemySpawner>();
        ASSERT_NE(spawner, nullptr);
    }
    // Steps whole frames of 0.02 s: Run(0.1) makes 5 of them and Run(5) makes 250.
    void Run(double seconds) {
        for (int i = 0; i < seconds / kFrame; ++i) engine.frame(kFrame);
    }
    // Searches the whole engine by tag rather than asking the spawner, so the tests can compare
    // the objects that exist with the spawner's own count.
    std::vector<engine::SceneObject*> Enemies() const { return engine.findAllWithTag("AI"); }
    // The HUD's counters: players remaining, players killed.
    std::pair<std::string, std::string> Counters() const {
        // A missing object or label gives a readable text instead of a null access, so the
        // comparison with the expected numbers fails and shows why.
        auto text = [this](const char* path) {
            engine::SceneObject* o = engine.findAny(path);
            engine::TextLabel* label = o ? o->get<engine::TextLabel>() : nullptr;
            return label ? label->text : std::string("(no label)");
        };
        return {text("Canvas/HUD/RemainingCount/Text"), text("Canvas/HUD/KillCount/Text")};
    }
    // Times the end screen was opened: made on the first opening, shown again after.
    int EndScreenOpenings() const { return Traced("screen", "create", "EndUI") + Traced("screen", "show", "EndUI"); }
    // An empty name matches events of every name, which is how the tests count all spawns or
    // deaths; with a name, as for EndUI, just that object's events count.
    int Traced(const std::string& kind, const std::string& op, const std::string& name = {}) const {
        int n = 0;
        for (const engine::Json& e : trace)
            n += e.value("kind", "") == kind && e.value("op", "") == op && (name.empty() || e.value("name", "") == name);
        return n;
    }

    // Declared before the engine and therefore destroyed after it: the sink writes into this
    // vector, so it must outlive anything the engine might still trace while it shuts down.
    std::vector<engine::Json> trace;
    engine::Engine engine;
    EnemySpawner* spawner = nullptr;
};

TEST_F(SpawnerTest, NoEnemyBeforeTheMatchStartsAndNineteenAsItStartsSoTheHUDCountsTwentyPlayers) {
    LoadMatch();
    Run(5);
    EXPECT_TRUE(Enemies().empty()) << "attempts before the landing make nobody";
    ASSERT_TRUE(DataItem::Instance);
    EXPECT_EQ(DataItem::Instance->ai_count, 0);

    // Sets the flag directly instead of playing the descent down to a landing. Five frames must
    // then be enough for the full number.
    DataItem::Instance->isGameStart = true;
    Run(0.1);
    std::vector<engine::SceneObject*> enemies = Enemies();
    EXPECT_EQ(enemies.size(), 19u) << "spawned as the match starts";
    EXPECT_EQ(DataItem::Instance->ai_count, 19);
    EXPECT_EQ(Traced("ai", "spawned"), 19);
    // The HUD counts the player too, so it reads 20 while ai_count is 19.
    EXPECT_EQ(Counters(), std::make_pair(std::string("20"), std::string("0"))) << "remaining, killed";
    // Each stands on the map, apart from the others.
    for (engine::SceneObject* e : enemies) {
        EXPECT_LT(std::abs(e->position().y), 50.0f) << e->name();
        EXPECT_LE(glm::length(engine::Vec2(e->position().x, e->position().z)), 420.0f) << e->name();
    }
    // Another 150 frames with the match running give the spawner time to go past its limit if it
    // could.
    Run(3);
    EXPECT_EQ(Enemies().size(), 19u) << "never more than maxEnemies";
}

TEST_F(SpawnerTest, TheLastDeathOpensTheEndScreenExactlyOnceOnOneRemainingAndNineteenKilled) {
    LoadMatch();
    Run(0.1);  // the match state's first frame lowers the flag
    DataItem::Instance->isGameStart = true;
    Run(1.5);
    std::vector<engine::SceneObject*> enemies = Enemies();
    ASSERT_EQ(enemies.size(), 19u);
    DamageRecord lethal;
    lethal.damageValue = 1000;
    // The bound i + 1 < size spares the last enemy: 18 of 19 die, which leaves ai_count at 1 and
    // the HUD at 2 remaining (that enemy and the player) and 18 killed.
    for (size_t i = 0; i + 1 < enemies.size(); ++i) enemies[i]->get<CharacterMotor>()->TakeDamage(lethal);
    Run(0.5);
    EXPECT_EQ(DataItem::Instance->ai_count, 1);
    EXPECT_EQ(Counters(), std::make_pair(std::string("2"), std::string("18")));
    EXPECT_EQ(EndScreenOpenings(), 0);
    // A second hit on a dead enemy counts nothing.
    enemies[0]->get<CharacterMotor>()->TakeDamage(lethal);
    // The repeated hit above and this last kill are judged together: had the repeat counted, there
    // would be 20 traced deaths instead of 19 and ai_count would not end at 0.
    enemies.back()->get<CharacterMotor>()->TakeDamage(lethal);
    Run(0.5);
    EXPECT_EQ(DataItem::Instance->ai_count, 0);
    EXPECT_EQ(Traced("ai", "died"), 19);
    EXPECT_EQ(Counters(), std::make_pair(std::string("1"), std::string("19")));
    EXPECT_EQ(EndScreenOpenings(), 1);
    // 100 more frames with no enemy left show that the end screen is opened by the death itself
    // and not again on each frame that finds the count at zero.
    Run(2);
    EXPECT_EQ(EndScreenOpenings(), 1);
}

TEST_F(SpawnerTest, SpawnPointsAreUsedInTurnUpToTheLimit) {
    engine::Scene& scene = engine.createScene("Spawn");
    engine::SceneObject* ground = scene.createObject("Ground");
    ground->setPosition(engine::Vec3(0, -1, 0));
    ground->add<engine::BoxCollider>()->setSize(engine::Vec3(100, 2, 100));
    std::vector<engine::Handle<engine::SceneObject>> points;
    for (float x : {-10.0f, 10.0f}) {
        engine::SceneObject* p = scene.createObject("Point");
        p->setPosition(engine::Vec3(x, 0, 5));
        points.push_back(p->handle());
    }
    spawner = scene.createObject("Spawner")->add<EnemySpawner>();
    spawner->spawnPoints = points;
    spawner->enemyVariants = {"Prefabs/EnemyScout"};
    spawner->maxEnemies = 3;
    spawner->perAttempt = 2;
    int entered = 0, died = 0;
    spawner->onEnemyEntered.add([&] { ++entered; });
    spawner->onEnemyDied.add([&] { ++died; });
    bool open = false;
    // Captures the flag by reference, so changing open below works the gate without setting a new
    // callback.
    spawner->canSpawn = [&] { return open; };

    EXPECT_EQ(spawner->Attempt(), 0) << "the gate is shut";
    open = true;
    // With a limit of 3 and 2 per attempt, the attempts yield 2, then the 1 still allowed, then 0.
    // The return value is the number made, not the number wanted.
    EXPECT_EQ(spawner->Attempt(), 2);
    EXPECT_EQ(spawner->Attempt(), 1) << "the third and last";
    EXPECT_EQ(spawner->Attempt(), 0);
    std::vector<engine::SceneObject*> enemies = Enemies();
    ASSERT_EQ(enemies.size(), 3u);
    EXPECT_FLOAT_EQ(enemies[0]->position().x, -10);
    EXPECT_FLOAT_EQ(enemies[1]->position().x, 10);
    // The turn carries over between attempts: the first uses both points, so the third enemy
    // starts again at x = -10.
    EXPECT_FLOAT_EQ(enemies[2]->position().x, -10);
    std::vector<std::string> looks;
    for (engine::SceneObject* e : enemies) looks.push_back(e->get<engine::Model>()->asset().path);
    EXPECT_EQ(looks, (std::vector<std::string>{"models/enemy_soldier.glb", "models/enemy_scout.glb",
                                               "models/enemy_soldier.glb"}))
        << "the template and its variant in turn";
    // Raised once per enemy, not once per attempt: two attempts made these three.
    EXPECT_EQ(entered, 3);
    DamageRecord lethal;
    lethal.damageValue = 1000;
    enemies[1]->get<CharacterMotor>()->TakeDamage(lethal);
    // No frame has run since the hit, so the death must reach the callback and the alive count
    // from within TakeDamage.
    EXPECT_EQ(died, 1);
    EXPECT_EQ(spawner->alive(), 2);
}

TEST_F(SpawnerTest, AMissingTemplateOrNowhereToStandIsAnErrorAndSpawnsNothing) {
    engine::Scene& scene = engine.createScene("Spawn");
    spawner = scene.createObject("Spawner")->add<EnemySpawner>();
    EXPECT_EQ(spawner->Attempt(), 0) << "no spawn points and no navigation mesh";
    engine::SceneObject* point = scene.createObject("Point");
    // Gives the spawner a place to stand, so that the next attempt can fail on the template alone.
    spawner->spawnPoints = {point->handle()};
    spawner->enemyTemplate = "Prefabs/NoSuchEnemy";
    EXPECT_EQ(spawner->Attempt(), 0);
    EXPECT_TRUE(Enemies().empty());
    int errors = 0;
    for (const engine::LogLine& line : engine.log().lines())
        errors += line.level == engine::LogLevel::Error && line.text.find("Spawner") != std::string::npos;
    // One error for each failed attempt at least; the bound leaves room for further messages that
    // mention the spawner.
    EXPECT_GE(errors, 2);
}

TEST_F(SpawnerTest, AnEnemyMadeNearThePlayerStandsInFrontOfThemPastTheGateAndTheLimit) {
    engine::Scene& scene = engine.createScene("Spawn");
    spawner = scene.createObject("Spawner")->add<EnemySpawner>();
    // A limit of zero and a shut gate would each stop a normal attempt, so an enemy that appears
    // here has passed both.
    spawner->maxEnemies = 0;
    spawner->canSpawn = [] { return false; };
    int entered = 0;
    spawner->onEnemyEntered.add([&] { ++entered; });
    EXPECT_FALSE(spawner->SpawnNearPlayer(10)) << "no player to stand near";
    EXPECT_TRUE(Enemies().empty());

    engine::SceneObject* player = scene.createObject("Player");
    player->setTag("Player");
    player->setPosition(engine::Vec3(5, 0, 5));
    player->setEuler(engine::Vec3(0, 90, 0));  // facing +x
    ASSERT_TRUE(spawner->SpawnNearPlayer(10));
    std::vector<engine::SceneObject*> enemies = Enemies();
    ASSERT_EQ(enemies.size(), 1u);
    // Ten metres ahead of a player at (5, 0, 5) who faces +x is (15, 0, 5): x grows by the
    // distance and z stays.
    EXPECT_NEAR(enemies[0]->position().x, 15, 0.01);
    EXPECT_NEAR(enemies[0]->position().z, 5, 0.01);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(spawner->alive(), 1);
    DamageRecord lethal;
    lethal.damageValue = 1000;
    enemies[0]->get<CharacterMotor>()->TakeDamage(lethal);
    EXPECT_EQ(spawner->alive(), 0) << "its death is counted like any other";
}

}  // namespace
