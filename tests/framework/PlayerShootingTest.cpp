// The player's trigger: the mobile layer's Shoot button, a key and a window's mouse
// fire the character's gun, and only while the character may shoot.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Ui.h"
#include "framework/CharacterMotor.h"
#include "framework/InventoryManager.h"
#include "framework/MobileInput.h"
#include "framework/PlayerInput.h"
#include "framework/PlayerShooting.h"
#include "framework/Shooter.h"
#include "game/GameClasses.h"

#include <gtest/gtest.h>

namespace {

// A player with one equipped weapon stands under a small HUD, and the tests feed it key, button,
// mouse and touch input and run frames. The only result they look at is how far the gun's shot
// count rises over those frames, so cases can follow one another on the same gun as long as it has
// had time to become ready again.
class PlayerShootingTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 50;

    PlayerShootingTest() {
        engine.log().setStderr(false);
        RegisterGameClasses(engine.classes());
        scene = &engine.createScene("Range");
        engine::SceneObject* o = scene->createObject("Player");
        // There is no ground in this scene; a kinematic body with the ground check off stays where
        // it is.
        o->add<engine::Rigidbody>()->setKinematic(true);
        motor = o->add<CharacterMotor>();
        motor->useGroundCheck = false;
        input = o->add<PlayerInput>();
        engine::SceneObject* rifle = scene->createObject("Rifle", o);
        inventory = o->add<InventoryManager>();
        inventory->weapons.push_back(rifle->handle());
        inventory->Equip(0);
        gun = o->add<Shooter>();
        o->add<PlayerShooting>();
        // A button of the HUD in the screen's lower-left corner.
        engine::SceneObject* canvas = scene->createObject("Canvas");
        canvas->add<engine::Canvas>();
        engine::SceneObject* button = scene->createObject("Button", canvas);
        auto* r = button->add<engine::UiRect>();
        // Anchors and pivot all lie in the corner, so the button covers 0 to 200 on both axes: a
        // press at (100, 100) lands on it, one at (800, 500) does not.
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        r->sizeDelta = {200, 200};
        button->add<engine::Picture>();
        // The HUD's shoot button in the lower-right corner.
        engine::SceneObject* shoot = scene->createObject("ShootButton", canvas);
        auto* sr = shoot->add<engine::UiRect>();
        // The pivot in the same corner as the anchors makes the button grow to the left and
        // upwards. The cases press it at x = 1180, which depends on the engine's default screen
        // width, as no test sets one.
        sr->anchorMin = sr->anchorMax = sr->pivot = {1, 0};
        sr->sizeDelta = {200, 200};
        // This is the same name that the first case holds down directly, so the HUD press and the
        // direct one reach the trigger as one button.
        shoot->add<VirtualButton>()->buttonName = "Shoot";
        // Components start in the first frame after they are made, so this one runs before a test
        // feeds any input.
        engine.frame(kFrame);
    }
    // Both events arrive before the next frame, so the button is already up when the frame runs
    // and only its press can be noticed.
    void Click(engine::Input& in, engine::Vec2 at) {
        in.feedMouseButton(true, at);
        in.feedMouseButton(false, at);
    }

    engine::Engine engine;
    engine::Scene* scene = nullptr;
    CharacterMotor* motor = nullptr;
    PlayerInput* input = nullptr;
    InventoryManager* inventory = nullptr;
    Shooter* gun = nullptr;
};

TEST_F(PlayerShootingTest, TheShootButtonAKeyOrTheMouseOutsideTheHUDFire) {
    // The same spot decides differently by device: at (800, 500) the mouse fires and a touch does
    // not. A mouse press on the HUD fires only on the shoot button.
    struct Case {
        const char* what;
        std::function<void(engine::Input&)> press;
        bool fires;
    } cases[] = {
        {"the Shoot button", [](engine::Input& in) { in.setButtonHeld("Shoot", true); }, true},
        {"the F key", [](engine::Input& in) { in.feedKeyHeld("F", true); }, true},
        {"the mouse in the world", [](engine::Input& in) { in.feedMouseButton(true, {800, 500}); }, true},
        {"the mouse on a HUD button", [](engine::Input& in) { in.feedMouseButton(true, {100, 100}); }, false},
        {"a touch in the world", [](engine::Input& in) { in.feedTouchDown(0, {800, 500}); }, false},
        {"the mouse held on the shoot button", [](engine::Input& in) { in.feedMouseButton(true, {1180, 100}); }, true},
        // Down and up within one frame, as a quick click or a touchpad's tap comes.
        {"a quick click on the shoot button", [this](engine::Input& in) { Click(in, {1180, 100}); }, true},
        {"a quick click in the world", [this](engine::Input& in) { Click(in, {800, 500}); }, true},
        {"a quick click on a HUD button", [this](engine::Input& in) { Click(in, {100, 100}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = gun->shotsFired();
        c.press(engine.input());
        // A button pressed through the HUD is seen held from the frame after the press.
        engine.frame(kFrame);
        engine.frame(kFrame);
        // Inputs that stay held also give exactly one shot, since both frames are over before the
        // gun is ready for a second.
        EXPECT_EQ(gun->shotsFired() - before, c.fires ? 1 : 0);
        // Releases everything, whichever input the case used, so that nothing held leaks into the
        // next case.
        engine.input().setButtonHeld("Shoot", false);
        engine.input().feedKeyHeld("F", false);
        engine.input().feedMouseButton(false, {800, 500});
        engine.input().feedTouchUp(0);
        for (int i = 0; i < 25; ++i) engine.frame(kFrame);  // the gun is ready again
    }
}

TEST_F(PlayerShootingTest, NothingFiresWithoutAWeaponShownWithInputLockedOrWhenDead) {
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<void()> undo;
    } cases[] = {
        {"the inventory switched off", [&] { inventory->setEnabled(false); }, [&] { inventory->setEnabled(true); }},
        {"no weapon equipped", [&] { inventory->Equip(-1); }, [&] { inventory->Equip(0); }},
        {"input locked", [&] { input->SetLockAllInput(true); }, [&] { input->SetLockAllInput(false); }},
    };
    // The trigger stays held through the whole test, so only the state set by each case can keep
    // the gun silent.
    engine.input().setButtonHeld("Shoot", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        const int before = gun->shotsFired();
        // 30 frames are 0.6 s, longer than the 25 frames after which the gun is ready in the test
        // above. The silence is therefore not the fire rate's doing, and a single frame after undo
        // is enough for the next shot.
        for (int i = 0; i < 30; ++i) engine.frame(kFrame);
        EXPECT_EQ(gun->shotsFired(), before);
        c.undo();
        engine.frame(kFrame);
        EXPECT_EQ(gun->shotsFired(), before + 1) << "fires again once undone";
    }
    // Death comes last because, unlike the cases above, it has no undo.
    DamageRecord fatal;
    fatal.damageValue = 1000;
    motor->TakeDamage(fatal);
    const int before = gun->shotsFired();
    for (int i = 0; i < 30; ++i) engine.frame(kFrame);
    EXPECT_EQ(gun->shotsFired(), before);
}

}  // namespace
