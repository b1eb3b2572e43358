// The jump HUD: the descent's requests from the jump to the landing, the buttons it
// switches, and a character activated close to the ground.
#include "tests/match/DescentTestSupport.h"
#include "match/vInputUIController.h"

#include <string>

namespace {

// Plays whole descents on the DescentTest scene with a HUD controller wired to plain scene objects
// in place of real buttons. WithHUD builds the character inactive; a test then activates it, which
// starts the descent, and advances frames while it watches which objects are switched on, the
// motor's ground distance, the log lines and the match state. ParachuteButtonTest repeats one
// descent with the parachute button pressed at different moments, and requires the same end state
// on the ground from each.
class JumpHUDTest : public DescentTest {
protected:
    // Wide enough for a canopy opened high up, which flies on at 20 m/s.
    JumpHUDTest() { Ground(0, 4000); }

    // The character (inactive, as on the plane) with the HUD controller under it.
    TestCharacter WithHUD(float height) {
        // The HUD object is a child of this inactive root, so it too stays inactive until the test
        // activates the character. That leaves time to fill in the handles below.
        TestCharacter c = Character(engine::Vec3(0, height, 0), false);
        engine::SceneObject* hudObject = scene->createObject("HUD", c.root);
        // The order must match that of the fields array below, because the loop pairs the two by
        // index. A name added to one needs its partner at the same place in the other.
        const char* names[] = {"unarmed_btn", "shoot_btn", "shoot_btn2", "crouch_btn", "sprint_btn", "jump_btn",
                               "scope_btn", "lockon_btn", "freefall_btn", "parachute_btn", "dropdown_btn", "action_btn",
                               "parachute_belt", "vInvotory_object"};
        for (const char* n : names) buttons[n] = scene->createObject(n);
        // Starts hidden, so finding it shown after the jump proves that the controller switched it
        // on.
        buttons["parachute_btn"]->setActive(false);
        hud = hudObject->add<vInputUIController>();
        engine::Handle<engine::SceneObject>* fields[] = {
            &hud->unarmed_btn, &hud->shoot_btn, &hud->shoot_btn2, &hud->crouch_btn, &hud->sprint_btn,
            &hud->jump_btn, &hud->scope_btn, &hud->lockon_btn, &hud->freefall_btn, &hud->parachute_btn,
            &hud->dropdown_btn, &hud->action_btn, &hud->parachute_belt, &hud->vInvotory_object};
        for (size_t i = 0; i < std::size(names); ++i) *fields[i] = buttons[names[i]]->handle();
        return c;
    }
    // Reads the object's own flag, not that of its parents. The name must be one WithHUD created,
    // since the map's operator[] would add a null pointer for any other.
    bool Shown(const char* name) { return buttons[name]->activeSelf(); }

    std::map<std::string, engine::SceneObject*> buttons;
    vInputUIController* hud = nullptr;
};

TEST_F(JumpHUDTest, AJumpFrom300MetresFallsFreelyOpensBelow75MetresOnceAndStartsTheMatchOnTheGround) {
    TestCharacter c = WithHUD(300);
    Frames(1);
    c.root->setActive(true);
    double jumpedAt = engine.time().time;
    Frames(1);
    EXPECT_TRUE(Shown("parachute_btn"));
    for (const char* n : {"shoot_btn", "unarmed_btn", "crouch_btn", "sprint_btn", "jump_btn", "freefall_btn"})
        EXPECT_FALSE(Shown(n)) << n;

    ASSERT_TRUE(RunUntil([&] { return c.freefall->usingFreefall; }, 2));
    // The freefall is due half a second after activation; two frames of tolerance accept 0.46 to
    // 0.54 s.
    EXPECT_NEAR(engine.time().time - jumpedAt, 0.5, 2 * kFrame);
    EXPECT_EQ(LogCount("落体时间"), 1u);
    EXPECT_EQ(LogCount("Cancel"), 1u);

    ASSERT_TRUE(RunUntil([&] { return c.parachute->usingParachute; }, 60));
    EXPECT_EQ(LogCount("跳伞时间"), 1u);
    EXPECT_EQ(LogCount("Triggers"), 1u);
    // Together the two bounds say that the canopy opens promptly after the 75 m mark is passed: a
    // reading of 70 m or less would mean it came late.
    EXPECT_LT(c.motor->groundDistance, 75);
    EXPECT_GT(c.motor->groundDistance, 70);
    ASSERT_TRUE(RunUntil([&] { return !c.freefall->usingFreefall; }, 1)) << "the Triggers press closes the freefall";
    EXPECT_TRUE(c.parachute->usingParachute);
    // The hierarchy has turned round: Character() put the tilt object below the player, and under
    // the canopy the player hangs below the tilt object.
    EXPECT_EQ(c.root->parent(), c.tilt);

    EXPECT_FALSE(match->isGameStart);
    ASSERT_TRUE(RunUntil([&] { return match->isGameStart; }, 60));
    EXPECT_EQ(c.motor->groundDistance, 0);
    EXPECT_FALSE(c.parachute->usingParachute);
    EXPECT_TRUE(Shown("shoot_btn2"));
    EXPECT_TRUE(Shown("vInvotory_object"));
    EXPECT_FALSE(Shown("parachute_belt"));
    // The jump button may come later than the shoot button and the inventory, which must be shown
    // as soon as the match starts; it has up to 1.5 s more.
    ASSERT_TRUE(RunUntil([&] { return Shown("jump_btn"); }, 1.5));
    EXPECT_FALSE(Shown("parachute_btn"));
    EXPECT_TRUE(match->dete_obj1->activeSelf());
    EXPECT_EQ(LogCount("跳伞时间"), 1u) << "requested once";
}

// A press of the parachute button (the mobile button "A": the freefall's start input
// and the parachute's open input) somewhere on the way down.
struct ParachutePress {
    // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Asked before each frame until it first holds. A plain function pointer, so a lambda given
    // here cannot capture anything.
    bool (*pressWhen)(const TestCharacter&);
    double againAfter;  // seconds to a second press; 0 for none
    bool opensThere;    // the press opens the canopy
};

// googletest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const ParachutePress& p, std::ostream* os) { *os << p.name; }

class ParachuteButtonTest : public JumpHUDTest, public ::testing::WithParamInterface<ParachutePress> {};

TEST_P(ParachuteButtonTest, EndsInOneLandingAfterWhichTheGroundButtonsAreShownAndStay) {
    const ParachutePress& k = GetParam();
    TestCharacter c = WithHUD(300);
    Frames(1);
    c.root->setActive(true);
    // Negative values in these three mean "not yet", which lets the code below record the first
    // opening and the first closing just once.
    double pressedAt = -1;
    float openedAtHeight = -1, closedAtHeight = -1;
    int presses = 0;
    bool freefallUnderCanopy = false;
    int buttonUnderCanopyFrames = 0;
    // RunUntil calls this before each frame, so besides deciding when to stop it makes the presses
    // and samples the state frame by frame.
    ASSERT_TRUE(RunUntil(
        [&] {
            if (presses == 0 && k.pressWhen(c)) {
                engine.input().pressButton("A");
                pressedAt = engine.time().time;
                ++presses;
            } else if (presses == 1 && k.againAfter > 0 && engine.time().time >= pressedAt + k.againAfter) {
                engine.input().pressButton("A");
                ++presses;
            }
            // Latched with |=, so a single frame of freefall under an open canopy is enough to
            // fail the check after the loop.
            freefallUnderCanopy |= c.freefall->usingFreefall && c.parachute->canMove;
            buttonUnderCanopyFrames += c.parachute->canMove && Shown("parachute_btn");
            // Waits for a press, so a canopy that opened by itself is noted at the height of the
            // press, not of its opening.
            if (openedAtHeight < 0 && presses > 0 && c.parachute->canMove) openedAtHeight = c.root->position().y;
            if (openedAtHeight >= 0 && closedAtHeight < 0 && !c.parachute->usingParachute)
                closedAtHeight = c.root->position().y;
            // Stops 1.5 s after the last press. pressedAt keeps the time of the first one, so the
            // gap is added: with a second press 0.6 s later the loop runs at least 2.1 s past the
            // first, long enough for a late press to show an effect.
            return match->isGameStart && presses == (k.againAfter > 0 ? 2 : 1) &&
                   engine.time().time > pressedAt + k.againAfter + 1.5;
        },
        120));
    if (k.opensThere) {
        EXPECT_EQ(LogCount("跳伞时间"), 0u) << "the canopy was open before 75 m";
        EXPECT_GT(openedAtHeight, 200) << "the canopy opened at the press";
        EXPECT_NEAR(closedAtHeight, 0, 0.5) << "and stayed open down to the ground";
    }
    EXPECT_FALSE(freefallUnderCanopy) << "no freefall under an open canopy";
    // One frame of overlap is accepted, because the HUD may react to the open canopy a frame
    // later.
    EXPECT_LE(buttonUnderCanopyFrames, 1) << "the parachute button hides once the canopy is open";
    EXPECT_EQ(c.freefallPivot->object().parent(), c.root) << "the freefall pivot rests under the character";
    EXPECT_TRUE(c.freefallPivot->isKinematic());

    // Standing, with the ground set shown and the descent set hidden, and so it stays.
    bool leftTheGround = false;
    // Watches 100 frames, or 2 s, because a late request could still lift the character off or
    // reopen the canopy after a landing that looked right.
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        leftTheGround |= c.motor->groundDistance != 0 || c.parachute->usingParachute || c.freefall->usingFreefall;
    }
    EXPECT_FALSE(leftTheGround);
    for (const char* n : {"unarmed_btn", "crouch_btn", "sprint_btn", "jump_btn", "scope_btn", "lockon_btn"})
        EXPECT_TRUE(Shown(n)) << n;
    EXPECT_FALSE(Shown("parachute_btn"));
    EXPECT_FALSE(c.motor->isFreefall || c.motor->isParachute);
}

// Starting from 300 m this holds after about 40 m of fall, far above the 75 m at which the canopy
// opens without a press.
bool EarlyInTheFreefall(const TestCharacter& c) { return c.freefall->usingFreefall && c.motor->groundDistance < 260; }

// The two early cases must open the canopy at the press. In the other two the press comes too late
// to open it, so they check just that it disturbs neither the flight nor the landing.
INSTANTIATE_TEST_SUITE_P(
    Presses, ParachuteButtonTest,
    ::testing::Values(ParachutePress{"EarlyInTheFreefall", EarlyInTheFreefall, 0, true},
                      ParachutePress{"TwiceEarlyInTheFreefall", EarlyInTheFreefall, 0.3, true},
                      ParachutePress{"AfterTheCanopyOpenedByItself",
                                     [](const TestCharacter& c) { return c.parachute->canMove; }, 0, false},
                      ParachutePress{"JustAfterTheLandingAndOnceTheCanopyCouldOpenAgain",
                                     [](const TestCharacter& c) { return !c.motor->isParachute && c.motor->groundDistance == 0; },
                                     0.6, false}),
    [](const ::testing::TestParamInfo<ParachutePress>& info) { return std::string(info.param.name); });

TEST_F(JumpHUDTest, ACharacterActivatedBelow2MetresDropsTheFreefallRequestAndGetsTheGroundButtons) {
    // Starts 1 m above the ground, so there is no room for a freefall although activation still
    // asks for one.
    TestCharacter c = WithHUD(1);
    c.root->setActive(true);
    double activatedAt = engine.time().time;
    Frames(1);
    EXPECT_FALSE(Shown("crouch_btn"));
    bool fellFreely = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Sampled on each call, since a freefall that began and ended during the wait would
            // not be visible afterwards.
            fellFreely |= c.freefall->usingFreefall;
            return Shown("crouch_btn");
        },
        2));
    // The buttons come back after a delay of more than 1 s and, by the limit above, at most about
    // 2 s. The request was logged once, yet no freefall followed and the match flag for it is down
    // again.
    EXPECT_GT(engine.time().time - activatedAt, 1);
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
    // The controller follows the shoot button on its own frame, so one must run after each switch.
    // The button is collapsed through its scale, and the scale has to return to 1 when the shoot
    // button goes.
    Frames(1);
    EXPECT_EQ(unarmed->localScale(), engine::Vec3(0));
    buttons["shoot_btn"]->setActive(false);
    Frames(1);
    EXPECT_EQ(unarmed->localScale(), engine::Vec3(1));
}

}  // namespace
