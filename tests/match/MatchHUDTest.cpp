// The match HUD: its counters once the match has started, and the player's death
// that opens the end screen.
#include "app/DataItem.h"
#include "app/EndUI.h"
#include "app/UIManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"
#include "framework/CharacterMotor.h"
#include "game/GameClasses.h"
#include "match/MatchHUD.h"

#include <gtest/gtest.h>

namespace {

// A match scene reduced to what the HUD touches: a canvas, the UI manager, the match state, a
// player with a motor, and the labels. The constructor wires the HUD's fields by hand and runs one
// frame, so each test begins with everything set up. Tests then change the match state or hurt the
// player, run frames and read the labels.
class MatchHUDTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    MatchHUDTest() {
        engine.log().setStderr(false);
        RegisterGameClasses(engine.classes());
        engine::Scene& scene = engine.createScene("Match");
        scene.createObject("Canvas")->add<engine::Canvas>();
        scene.createObject("UIManager")->add<UIManager>();
        match = scene.createObject("DataItem")->add<DataItem>();
        match->dete_obj1 = scene.createObject("dete_obj1")->handle();
        match->dete_obj2 = scene.createObject("dete_obj2")->handle();
        player = scene.createObject("Player");
        player->setTag("Player");
        motor = player->add<CharacterMotor>();
        // There is no ground in this scene for the motor to find.
        motor->useGroundCheck = false;

        engine::SceneObject* hudObject = scene.createObject("HUD");
        still = Counter(scene, "stillCount");
        killed = Counter(scene, "killedCount");
        engine::SceneObject* dead = scene.createObject("deadText");
        hud = hudObject->add<MatchHUD>();
        hud->stillCountObject = still->object().handle();
        hud->stillCountText = still->handle<engine::TextLabel>();
        hud->killedCountObject = killed->object().handle();
        hud->killedCountText = killed->handle<engine::TextLabel>();
        hud->deadText = dead->add<engine::TextLabel>()->handle<engine::TextLabel>();
        // The first frame is spent here, so that set-up work is over before a test changes the
        // match state.
        engine.frame(kFrame);
    }

    engine::TextLabel* Counter(engine::Scene& scene, const char* name) {
        engine::SceneObject* o = scene.createObject(name);
        // Inactive and empty at first, so a counter that is shown later was switched on by the
        // HUD.
        o->setActive(false);
        return o->add<engine::TextLabel>();
    }

    engine::Engine engine;
    DataItem* match = nullptr;
    engine::SceneObject* player = nullptr;
    CharacterMotor* motor = nullptr;
    MatchHUD* hud = nullptr;
    engine::TextLabel* still = nullptr;
    engine::TextLabel* killed = nullptr;
};

TEST_F(MatchHUDTest, CountersShowTheRemainingAndTheKilledOutOf20OnceTheMatchHasStarted) {
    // A count is present but the match has not started, so the HUD must leave the labels alone.
    match->AICountSet(4);
    engine.frame(kFrame);
    EXPECT_FALSE(still->object().activeSelf()) << "left as the scene holds them before the start";
    EXPECT_EQ(still->text, "");

    match->isGameStart = true;
    struct Case {
        int enemies;
        const char* remaining;
        const char* killedText;
    } cases[] = {{4, "5", "15"}, {0, "1", "19"}};
    // The remaining number includes the player: 4 enemies show 4 + 1 = 5, and 20 - 5 = 15 killed.
    // With no enemy left the player alone remains, 1, and 19 are killed.
    for (const Case& c : cases) {
        match->ai_count = c.enemies;
        engine.frame(kFrame);
        EXPECT_TRUE(still->object().activeSelf());
        EXPECT_TRUE(killed->object().activeSelf());
        EXPECT_EQ(still->text, c.remaining);
        EXPECT_EQ(killed->text, c.killedText);
    }

    match->isGameOver = true;
    match->ai_count = 3;  // keeps the match state from lowering the flag this frame
    engine.frame(kFrame);
    EXPECT_FALSE(still->object().activeSelf());
    EXPECT_FALSE(killed->object().activeSelf());
}

TEST_F(MatchHUDTest, ThePlayersDeathFadesInTheMessageThenOpensTheEndScreenWithTheLossText) {
    // Enemies remain, so the end screen below can be reached just through the player's death and
    // has to show the loss.
    match->AICountSet(7);
    motor->TakeDamage({60, true, "", {}});
    // One hit of 60 is survived; the next brings the total to 110 and kills.
    EXPECT_FALSE(motor->isDead);
    motor->TakeDamage({50, false, "", {}});
    EXPECT_TRUE(motor->isDead);
    EXPECT_TRUE(motor->ragdolled);
    motor->TakeDamage({50, true, "", {}});  // reaches a dead character: nothing
    // Health stops at 0: neither the excess of the lethal hit nor the later hit takes it below.
    EXPECT_FLOAT_EQ(motor->currentHealth, 0);

    engine::TextLabel* dead = hud->deadText.get();
    ASSERT_NE(dead, nullptr);
    // About half of the fade, so the text is expected to be half transparent, with a wide margin
    // on both sides.
    engine.run(1, 60);
    EXPECT_TRUE(dead->object().activeSelf());
    EXPECT_EQ(dead->text, "You are Dead!");
    EXPECT_GT(dead->color.a, 0.3f);
    EXPECT_LT(dead->color.a, 0.7f);
    // The end screen waits for the fade to finish.
    EXPECT_EQ(UIManager::Instance->Find("EndUI"), nullptr);

    // Together with the first second this makes 2.1 s, just past the end of the fade.
    engine.run(1.1, 60);
    UIBase* end = UIManager::Instance->Find("EndUI");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(match->ai_count, 7);
    // Find returns the base type; the cast also proves that the screen opened under this name is
    // really an EndUI.
    auto* endUI = dynamic_cast<EndUI*>(end);
    ASSERT_NE(endUI, nullptr);
    ASSERT_TRUE(endUI->hint_text);
    EXPECT_EQ(endUI->hint_text->text, "菜！");
}

}  // namespace
