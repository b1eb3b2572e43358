// The jump HUD: the descent's requests from the jump to the landing, the buttons it
// switches, and a character activated close to the ground.
#include "tests/match/DescentTestSupport.h"
#include "match/vInputUIController.h"

namespace {

// Adds the ground, and a HUD controller with stand-alone objects for its buttons, to the descent
// fixture. The character starts inactive and a test activates it, which plays the part of the
// jump. From there the HUD raises the requests, the match state carries them as flags, and the
// freefall and parachute controllers act on them. Tests follow this chain by log lines, controller
// states and which buttons are active.
class JumpHUDTest : public DescentTest {
protected:
    JumpHUDTest() { Ground(); }

    // The character (inactive, as on the plane) with the HUD controller under it.
    TestCharacter WithHUD(float height) {
        TestCharacter c = Character(engine::Vec3(0, height, 0), false);
        // A child of the character, so the HUD sleeps with it and wakes up when the character is
        // activated.
        engine::SceneObject* hudObject = scene->createObject("HUD", c.root);
        // Paired by index with `fields` below: both lists must keep the same order and length, or
        // a button lands in another's field.
        const char* names[] = {"unarmed_btn", "shoot_btn", "shoot_btn2", "crouch_btn", "sprint_btn", "jump_btn",
                               "scope_btn", "lockon_btn", "freefall_btn", "parachute_btn", "dropdown_btn", "action_btn",
                               "parachute_belt", "vInvotory_object"};
        for (const char* n : names) buttons[n] = scene->createObject(n);
        // Hidden at the start, so that finding it shown after the jump proves that the HUD
        // switched it on.
        buttons["parachute_btn"]->setActive(false);
        hud = hudObject->add<vInputUIController>();
        engine::Handle<engine::SceneObject>* fields[] = {
            &hud->unarmed_btn, &hud->shoot_btn, &hud->shoot_btn2, &hud->crouch_btn, &hud->sprint_btn,
            &hud->jump_btn, &hud->scope_btn, &hud->lockon_btn, &hud->freefall_btn, &hud->parachute_btn,
            &hud->dropdown_btn, &hud->action_btn, &hud->parachute_belt, &hud->vInvotory_object};
        for (size_t i = 0; i < std::size(names); ++i) *fields[i] = buttons[names[i]]->handle();
        return c;
    }
    // Looks at the object's own flag. The name must be one of those listed in WithHUD, as the map
    // would make a null entry for another.
    bool Shown(const char* name) { return buttons[name]->activeSelf(); }

    std::map<std::string, engine::SceneObject*> buttons;
    vInputUIController* hud = nullptr;
};

TEST_F(JumpHUDTest, AJumpFrom300MetresFallsFreelyOpensBelow75MetresOnceAndStartsTheMatchOnTheGround) {
    TestCharacter c = WithHUD(300);
    Frames(1);
    c.root->setActive(true);
    // Taken before the first active frame, so that the delay below is measured from the activation
    // itself.
    double jumpedAt = engine.time().time;
    Frames(1);
    EXPECT_TRUE(Shown("parachute_btn"));
    for (const char* n : {"shoot_btn", "unarmed_btn", "crouch_btn", "sprint_btn", "jump_btn", "freefall_btn"})
        EXPECT_FALSE(Shown(n)) << n;

    ASSERT_TRUE(RunUntil([&] { return c.freefall->usingFreefall; }, 2));
    // The freefall comes half a second after the jump; two frames, 0.04 s, are allowed for passing
    // the request on.
    EXPECT_NEAR(engine.time().time - jumpedAt, 0.5, 2 * kFrame);
    EXPECT_EQ(LogCount("落体时间"), 1u);
    EXPECT_EQ(LogCount("Cancel"), 1u);

    ASSERT_TRUE(RunUntil([&] { return c.parachute->usingParachute; }, 60));
    EXPECT_EQ(LogCount("跳伞时间"), 1u);
    EXPECT_EQ(LogCount("Triggers"), 1u);
    // The request goes out below 75 m. The 5 m down to the lower bound cover the fall in the
    // frames until the parachute is open.
    EXPECT_LT(c.motor->groundDistance, 75);
    EXPECT_GT(c.motor->groundDistance, 70);
    // The parachute opens first and the freefall ends after it, so for a moment both may be in
    // use.
    ASSERT_TRUE(RunUntil([&] { return !c.freefall->usingFreefall; }, 1)) << "the Triggers press closes the freefall";
    // Closing the freefall must not take the parachute with it, nor pull the character off the
    // tilt object.
    EXPECT_TRUE(c.parachute->usingParachute);
    EXPECT_EQ(c.root->parent(), c.tilt);

    EXPECT_FALSE(match->isGameStart);
    ASSERT_TRUE(RunUntil([&] { return match->isGameStart; }, 60));
    EXPECT_EQ(c.motor->groundDistance, 0);
    EXPECT_FALSE(c.parachute->usingParachute);
    EXPECT_TRUE(Shown("shoot_btn2"));
    EXPECT_TRUE(Shown("vInvotory_object"));
    EXPECT_FALSE(Shown("parachute_belt"));
    // The jump button returns later than the buttons checked above, so it gets a wait of its own.
    ASSERT_TRUE(RunUntil([&] { return Shown("jump_btn"); }, 1.5));
    EXPECT_FALSE(Shown("parachute_btn"));
    EXPECT_TRUE(match->dete_obj1->activeSelf());
    EXPECT_EQ(LogCount("跳伞时间"), 1u) << "requested once";
}

TEST_F(JumpHUDTest, ACharacterActivatedBelow2MetresDropsTheFreefallRequestAndGetsTheGroundButtons) {
    TestCharacter c = WithHUD(1);
    c.root->setActive(true);
    double activatedAt = engine.time().time;
    Frames(1);
    EXPECT_FALSE(Shown("crouch_btn"));
    bool fellFreely = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // RunUntil calls this before each frame, so even a freefall lasting a single frame
            // would be remembered.
            fellFreely |= c.freefall->usingFreefall;
            return Shown("crouch_btn");
        },
        2));
    EXPECT_GT(engine.time().time - activatedAt, 1);
    // The request was made, as the log shows, but 1 m is too low: the flag is cleared and no
    // freefall starts.
    EXPECT_EQ(LogCount("落体时间"), 1u);
    EXPECT_FALSE(fellFreely);
    EXPECT_FALSE(match->checkCanFreefall);
    for (const char* n : {"unarmed_btn", "sprint_btn", "jump_btn", "scope_btn", "lockon_btn"}) EXPECT_TRUE(Shown(n)) << n;
    EXPECT_FALSE(Shown("parachute_btn"));
    EXPECT_TRUE(RunUntil([&] { return match->isGameStart; }, 0.1));
}

TEST_F(JumpHUDTest, TheUnarmedButtonCollapsesWhileTheShootButtonIsShown) {
    TestCharacter c = WithHUD(1);
    c.root->setActive(true);
    Frames(2);
    engine::SceneObject* unarmed = buttons["unarmed_btn"];
    buttons["shoot_btn"]->setActive(true);
    Frames(1);
    // The button is collapsed through its scale, so Shown, which reads the active flag, would not
    // tell the difference.
    EXPECT_EQ(unarmed->localScale(), engine::Vec3(0));
    buttons["shoot_btn"]->setActive(false);
    Frames(1);
    EXPECT_EQ(unarmed->localScale(), engine::Vec3(1));
}

}  // namespace
