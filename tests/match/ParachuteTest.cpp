// The parachute: steering by the stick, landing and ragdoll closes, walls, and the
// time before it may open again.
#include "tests/match/DescentTestSupport.h"
#include "engine/physics/Contact.h"

#include <cmath>

namespace {

// Adds level ground to the descent fixture, and helpers that bring a character under an open
// parachute, feed it a made-up contact and hold the stick. Some tests let the engine run and watch
// the whole flight. Others call FixedUpdateParachute or CheckCollision directly, so that one rule
// can be checked without physics moving anything in between.
class ParachuteTest : public DescentTest {
protected:
    ParachuteTest() { Ground(); }

    // A character `height` above the ground under an open parachute.
    TestCharacter Flying(float height = 200) {
        TestCharacter c = Character(engine::Vec3(0, height, 0));
        // Lets the character set itself up before the flag asks for the parachute.
        Frames(2);
        match->checkCanParachute = true;
        Frames(2);
        // EXPECT and not ASSERT, because this helper returns a value and gtest's ASSERT needs a
        // void function.
        EXPECT_TRUE(c.parachute->canMove);
        EXPECT_FALSE(match->checkCanParachute);
        return c;
    }
    // One contact of the character with a surface whose normal is `n`.
    void Touch(TestCharacter& c, engine::Vec3 n) {
        // Lives on this stack frame, and the contact just refers to it through a span, so the
        // check has to happen before Touch returns.
        engine::ContactPoint point{c.root->position(), glm::normalize(n), 0};
        engine::Contact contact;
        contact.points = std::span<const engine::ContactPoint>(&point, 1);
        c.parachute->CheckCollision(contact);
    }
    void Stick(float h, float v) {
        engine.input().setAxis("Horizontal", h);
        engine.input().setAxis("Vertical", v);
    }
    // Brings an angle into -180 to 180, so that 325 reads as -35 and 340 as -20 and can be
    // compared with signed tilts.
    static float Signed(float degrees) { return std::remainder(degrees, 360.0f); }
};

TEST_F(ParachuteTest, OpeningHangsTheCharacterFromTheTiltUnderTheFallingPivot) {
    TestCharacter c = Flying();
    EXPECT_EQ(LogCount("跳伞111"), 1u);
    EXPECT_TRUE(c.motor->isParachute);
    EXPECT_TRUE(c.tilt->activeSelf());
    EXPECT_EQ(c.root->parent(), c.tilt);
    EXPECT_EQ(c.parachutePivot->object().parent(), nullptr);
    // The character no longer moves by its own physics: the pivot's body falls and carries it
    // along through the tilt object.
    EXPECT_TRUE(c.body->isKinematic());
    EXPECT_FALSE(c.parachutePivot->isKinematic());
    EXPECT_TRUE(c.motor->lockMovement && c.motor->lockRotation && c.motor->lockMoveSpeed);
    EXPECT_FLOAT_EQ(c.motor->moveSpeed, 20);
    EXPECT_FLOAT_EQ(c.motor->freeSpeedRotation, 60);
    // Switched off for the flight, and on again by a landing, as the contact test checks.
    EXPECT_FALSE(c.motor->useGroundCheck);
    EXPECT_FALSE(c.motor->useAnimations);
}

TEST_F(ParachuteTest, TheStickSetsTargetSpeedBrakingPitchRollAndYaw) {
    TestCharacter c = Flying();
    struct Case {
        const char* what;
        float h, v, sinking;
        float speed, drag, pitch, roll, yawPerSecond;
    } cases[] = {
        {"centred", 0, 0, 0, 20, 9, 0, 0, 0},
        {"full forward", 0, 1, 0, 10, 5, 60, 0, 0},
        {"full back while sinking at 5 m/s", 0, -1, 5, 20, 45, -20, 0, 0},
        {"full right", 1, 0, 0, 20, 9, 0, -35, 60},
    };
    vParachuteController& p = *c.parachute;
    engine::SceneObject& pivot = c.parachutePivot->object();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Stick(k.h, k.v);
        // The cases share one parachute, so speed, both tilts and heading are reset, or a case
        // would start from the previous one's end state.
        p.currentHorizontalSpeed = 0;
        p.forwardBackTiltRotation = p.sidesTiltRotation = engine::Quat(1, 0, 0, 0);
        pivot.setEuler(engine::Vec3(0));
        float yawAfterOneSecond = 0;
        // Speed and tilt approach their targets step by step; a thousand steps are enough for them
        // to settle within the tolerances.
        for (int i = 1; i <= 1000; ++i) {
            // Set anew on each step: the update itself writes the velocity, and the braking of the
            // pulled-back case depends on the sinking speed.
            c.parachutePivot->setVelocity(engine::Vec3(0, -k.sinking, 0));
            p.FixedUpdateParachute();
            // Step 50 ends the first second. The yaw has to be read here, since at 60 degrees a
            // second it would go round several times in a thousand steps.
            if (i == 50) yawAfterOneSecond = Signed(pivot.euler().y);
        }
        EXPECT_NEAR(p.currentHorizontalSpeed, k.speed, 0.01);
        EXPECT_NEAR(p.currentDrag, k.drag, 1e-4);
        EXPECT_NEAR(Signed(c.tilt->localEuler().x), k.pitch, 0.05);
        EXPECT_NEAR(Signed(c.tilt->localEuler().z), k.roll, 0.05);
        EXPECT_NEAR(yawAfterOneSecond, k.yawPerSecond, 0.01);
        engine::Vec3 v = c.parachutePivot->velocity();
        EXPECT_NEAR(glm::length(engine::Vec2(v.x, v.z)), k.speed, 0.01) << "the pivot flies at the current speed";
    }
}

TEST_F(ParachuteTest, ContactsCloseOnWalkableGroundAndStopTheFlightAtWallsAhead) {
    // The cases lie on both sides of two limits: ground closes the parachute at 30 degrees but not
    // at 60, and a wall counts as ahead at 40 degrees off but not at 50.
    struct Case {
        const char* what;
        engine::Vec3 normal;  // in the character's frame: +Z ahead
        bool closes, wallAhead;
    } cases[] = {
        {"level ground", {0, 1, 0}, true, false},
        {"ground 30 degrees steep", {0, std::cos(glm::radians(30.0f)), std::sin(glm::radians(30.0f))}, true, false},
        {"a slope of 60 degrees", {0, std::cos(glm::radians(60.0f)), -std::sin(glm::radians(60.0f))}, false, true},
        {"a wall head-on", {0, 0, -1}, false, true},
        {"a wall 40 degrees off", {std::sin(glm::radians(40.0f)), 0, -std::cos(glm::radians(40.0f))}, false, true},
        {"a wall 50 degrees off", {std::sin(glm::radians(50.0f)), 0, -std::cos(glm::radians(50.0f))}, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        trace.clear();
        TestCharacter c = Flying();
        // Turned from the character's frame into the world's, so the cases hold whichever way the
        // character faces.
        Touch(c, c.root->rotation() * k.normal);
        EXPECT_EQ(!c.parachute->usingParachute, k.closes);
        if (k.closes) {
            // A landing leaves exit state 1, while the ragdoll close in the next test leaves 0.
            EXPECT_EQ(c.parachute->actionStateToExit, 1);
            EXPECT_FALSE(c.motor->isParachute);
            EXPECT_EQ(c.root->parent(), nullptr);
            EXPECT_FALSE(c.body->isKinematic());
            EXPECT_TRUE(c.motor->useGroundCheck);
        } else {
            // Checked just while the parachute stays open; after a landing the flag is of no
            // interest.
            EXPECT_EQ(c.parachute->inForwardCollidion, k.wallAhead);
        }
        if (k.wallAhead) {
            engine::Vec3 before = c.parachutePivot->velocity();
            // One update with the wall flag set: the speed drops to zero at once, without easing.
            c.parachute->FixedUpdateParachute();
            EXPECT_EQ(c.parachute->currentHorizontalSpeed, 0);
            EXPECT_EQ(c.parachutePivot->velocity(), before) << "the velocity is left alone";
        }
        c.root->destroy();
        // While the parachute is open its pivot stands at the top of the scene, so it is removed
        // separately and cannot get in the way of the next case.
        if (c.parachutePivot->object().parent() == nullptr) c.parachutePivot->object().destroy();
        Frames(1);
    }
}

TEST_F(ParachuteTest, ARagdollClosesItAtOnceAndLeavesTheCharacterUngrounded) {
    TestCharacter c = Flying();
    c.motor->ragdolled = true;
    Frames(1);
    EXPECT_FALSE(c.parachute->usingParachute);
    EXPECT_EQ(c.parachute->actionStateToExit, 0);
    // One line comes from the opening and the second from this close.
    EXPECT_EQ(LogCount("跳伞111"), 2u);
    EXPECT_FALSE(c.motor->isGrounded);
    EXPECT_TRUE(c.body->isKinematic()) << "a ragdolled body is left as it is";
}

TEST_F(ParachuteTest, ASecondOpeningWithinHalfASecondIsRefusedAndThePendingFlagOpensItAfterwards) {
    TestCharacter c = Flying();
    // Closed by a direct call, to start the waiting time without a landing.
    c.parachute->ExitParachute();
    ASSERT_FALSE(c.parachute->usingParachute);
    double closedAt = engine.time().time;
    match->checkCanParachute = true;
    Frames(1);
    EXPECT_FALSE(c.parachute->usingParachute);
    // The refusal must not use up the flag: nobody raises it again, and the opening below depends
    // on it.
    EXPECT_TRUE(match->checkCanParachute) << "stays pending";
    ASSERT_TRUE(RunUntil([&] { return c.parachute->usingParachute; }, 1));
    EXPECT_GE(engine.time().time - closedAt, 0.5);
    // The pending request is taken up within two frames of the half second running out, so from
    // 0.5 to 0.54 s.
    EXPECT_LT(engine.time().time - closedAt, 0.5 + 2 * kFrame);
    EXPECT_FALSE(match->checkCanParachute);
}

TEST_F(ParachuteTest, AFlightDownLandsOnTheGroundAndTheMotorStandsThere) {
    TestCharacter c = Flying(30);
    // Sinking at about 5 m/s, 30 m take some six seconds, so the limit is generous.
    ASSERT_TRUE(RunUntil([&] { return !c.parachute->usingParachute; }, 30));
    EXPECT_EQ(c.parachute->actionStateToExit, 1) << "a landing, with the exit animation";
    // The ground check was off during the flight, so the motor needs some frames after the landing
    // to measure its distance again.
    ASSERT_TRUE(RunUntil([&] { return c.motor->groundDistance == 0; }, 3));
    EXPECT_NEAR(c.root->position().y, 0, 0.1);
    // The flight may have tilted the character with the parachute; pitch and roll must be gone
    // once it stands.
    EXPECT_NEAR(Signed(c.root->euler().x), 0, 0.01) << "levelled";
    EXPECT_NEAR(Signed(c.root->euler().z), 0, 0.01);
}

}  // namespace
