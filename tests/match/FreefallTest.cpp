// The freefall: its start conditions, the start-freefall flag, and the close that
// puts the pivot back.
#include "tests/match/DescentTestSupport.h"
#include "framework/ThirdPersonCamera.h"

namespace {

// Adds level ground at height 0 and a third-person camera to the descent fixture. A test lifts a
// character with Ready, raises the match state's checkCanFreefall and runs one frame, in which the
// freefall controller acts on the flag and lowers it. The same flag starts a fall or ends a
// running one. The camera is made before any character, so it is already in the scene when the
// character sets itself up.
class FreefallTest : public DescentTest {
protected:
    FreefallTest() {
        Ground();
        camera = scene->createObject("Camera")->add<ThirdPersonCamera>();
    }
    TestCharacter Ready(float height) {
        TestCharacter c = Character(engine::Vec3(0, height, 0));
        c.body->setKinematic(true);  // held at its height until the freefall carries it
        Frames(2);                    // set-up at the end of the first frame
        return c;
    }
    ThirdPersonCamera* camera = nullptr;
};

TEST_F(FreefallTest, TheFlagAt1_5MetresAboveTheGroundStartsNothingAndIsCleared) {
    TestCharacter c = Ready(1.5f);
    // Checked first, so that the refusal below is known to come from the height and not from a
    // ground distance that was not measured yet.
    EXPECT_NEAR(c.motor->groundDistance, 1.5f, 0.02f);
    match->checkCanFreefall = true;
    Frames(1);
    EXPECT_FALSE(c.freefall->usingFreefall);
    EXPECT_FALSE(c.motor->isFreefall);
    EXPECT_FALSE(match->checkCanFreefall);
}

TEST_F(FreefallTest, TheFlagStartsAFreefallAndRaisedAgainClosesItPuttingThePivotBack) {
    TestCharacter c = Ready(100);
    int closes = 0;
    c.freefall->onCloseFreefall.add([&] { ++closes; });
    match->checkCanFreefall = true;
    Frames(1);
    ASSERT_TRUE(c.freefall->usingFreefall);
    EXPECT_TRUE(c.motor->isFreefall);
    EXPECT_FALSE(match->checkCanFreefall);
    EXPECT_TRUE(c.input->lockInput);
    EXPECT_EQ(camera->currentStateName(), "Freefall");
    // The hierarchy is turned round for the fall: the pivot, normally a child of the character,
    // becomes its parent and carries it down.
    EXPECT_EQ(c.root->parent(), &c.freefallPivot->object());
    EXPECT_FALSE(c.freefallPivot->isKinematic());

    float before = c.root->position().y;
    // Half a second of falling.
    Frames(25);
    EXPECT_LT(c.root->position().y, before - 1) << "the pivot falls with the character under it";

    match->checkCanFreefall = true;
    Frames(1);
    EXPECT_FALSE(c.freefall->usingFreefall);
    EXPECT_FALSE(c.motor->isFreefall);
    EXPECT_FALSE(match->checkCanFreefall);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(c.root->parent(), nullptr);
    EXPECT_EQ(c.freefallPivot->object().parent(), c.root);
    // The pivot was built 1 m above the feet and must return exactly there, or the next fall would
    // start from a shifted pose.
    EXPECT_NEAR(glm::distance(c.freefallPivot->object().localPosition(), engine::Vec3(0, 1, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::length(c.freefallPivot->object().localEuler()), 0, 1e-3);
    EXPECT_TRUE(c.freefallPivot->isKinematic());
    EXPECT_FALSE(c.input->lockInput);
    EXPECT_EQ(camera->currentStateName(), "Default");
    EXPECT_FALSE(c.body->isKinematic()) << "the character falls by itself again";

    engine.input().pressButton("Triggers");  // a close input while not falling
    Frames(2);
    // The close event must not fire again when there is no freefall to close.
    EXPECT_EQ(closes, 1);
}

TEST_F(FreefallTest, WithoutCanMoveTheStickDoesNotTurnThePivotAndAnUnchangedCanUseFiresNothing) {
    TestCharacter c = Ready(100);
    int events = 0;
    c.freefall->onCanUseFreefallEnable.add([&] { ++events; });
    c.freefall->onCanUseFreefallDisable.add([&] { ++events; });
    // It is already true, so setting it again is no change and neither event may fire.
    c.freefall->setCanUseFreefall(true);
    EXPECT_EQ(events, 0);

    // Started directly, without the flag, as this test is about steering.
    c.freefall->StartFreefall();
    engine.input().setAxis("Horizontal", 1);
    float yaw = c.freefallPivot->object().euler().y;
    Frames(50);
    EXPECT_FLOAT_EQ(c.freefallPivot->object().euler().y, yaw);

    c.freefall->canMove = true;
    Frames(50);
    // Wrapping keeps the difference small when the yaw passes 360: from 359.5 to 0.5 gives 1 and
    // not -359.
    EXPECT_NEAR(engine::WrapDegrees(c.freefallPivot->object().euler().y - yaw), 1, 0.05) << "1 degree a second";

    c.freefall->setCanUseFreefall(false);
    // A real change, from true to false, fires one of the two events, once.
    EXPECT_EQ(events, 1);
}

}  // namespace
