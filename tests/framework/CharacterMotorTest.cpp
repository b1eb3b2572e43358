// The motor on its rigid body: ground distance on level ground, slopes and steps,
// walking into walls, and health.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/CharacterMotor.h"
#include "framework/PlayerInput.h"
#include "game/GameClasses.h"

#include <gtest/gtest.h>

namespace {

// Each test builds a small world of box colliders, drops a character made of body, capsule, motor
// and input into it, runs real engine frames and then reads what the motor reports. Cases in a
// table share one engine and scene, so each one destroys its objects and runs one more frame
// before the next builds in the same place.
class MotorTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 50;

    MotorTest() {
        engine.log().setStderr(false);
        RegisterGameClasses(engine.classes());
        scene = &engine.createScene("Motor");
    }
    engine::SceneObject* Box(engine::Vec3 centre, engine::Vec3 size, engine::Vec3 euler = engine::Vec3(0)) {
        engine::SceneObject* b = scene->createObject("Box");
        b->setPosition(centre);
        b->setEuler(euler);
        b->add<engine::BoxCollider>()->setSize(size);
        return b;
    }
    // Places the character by its feet: the capsule is 1.8 m high and centred 0.9 m up, so its
    // lowest point is the object's origin and position().y reads as the height of the feet.
    CharacterMotor& Character(engine::Vec3 feet) {
        engine::SceneObject* o = scene->createObject("Player");
        o->setPosition(feet);
        o->add<engine::Rigidbody>()->setMass(70);
        auto* capsule = o->add<engine::CapsuleCollider>();
        capsule->setRadius(0.3f);
        capsule->setHeight(1.8f);
        capsule->setCenter(engine::Vec3(0, 0.9f, 0));
        auto* motor = o->add<CharacterMotor>();
        input = o->add<PlayerInput>();
        return *motor;
    }
    // Runs 50 frames for one second. A fraction of a frame counts as a whole one, because the
    // counter is compared with the undivided quotient.
    void Run(double seconds) {
        for (int i = 0; i < seconds / kFrame; ++i) engine.frame(kFrame);
    }

    engine::Engine engine;
    engine::Scene* scene = nullptr;
    PlayerInput* input = nullptr;
};

TEST_F(MotorTest, GroundDistanceIsExactlyZeroStandingOnLevelGroundAndOnAWalkableSlope) {
    struct Case {
        const char* what;
        float slope;
        bool grounded;
    } cases[] = {{"level", 0, true}, {"30 degrees", 30, true}, {"60 degrees, above the slope limit", 60, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The box turns about its own centre, 1 m below the origin. At 30 degrees its top is
        // therefore at 1 / cos 30 - 1 = 0.15 m above the origin, still below the feet at 0.5 m.
        engine::SceneObject* ground = Box(engine::Vec3(0, -1, 0), engine::Vec3(40, 2, 40), engine::Vec3(c.slope, 0, 0));
        CharacterMotor& m = Character(engine::Vec3(0, 0.5f, 0));
        Run(1);
        EXPECT_EQ(m.isGrounded, c.grounded);
        if (c.grounded) {
            // The comparison is exact on purpose: a standing character has to read 0, not a small
            // remainder.
            EXPECT_EQ(m.groundDistance, 0);
            EXPECT_NEAR(m.groundAngle, c.slope, 0.5);
        } else {
            EXPECT_NEAR(m.groundAngle, c.slope, 0.5);
        }
        m.object().destroy();
        ground->destroy();
        engine.frame(kFrame);
    }
}

TEST_F(MotorTest, AHighCharacterMeasuresItsHeightAndClimbsALowStepButNotAHighOne) {
    Box(engine::Vec3(0, -1, 0), engine::Vec3(100, 2, 100));
    CharacterMotor& high = Character(engine::Vec3(0, 300, 0));
    // Without this, gravity would start to pull the body down before the height is measured.
    high.object().get<engine::Rigidbody>()->setKinematic(true);
    engine.frame(kFrame);
    EXPECT_NEAR(high.groundDistance, 300, 0.05);
    EXPECT_FALSE(high.isGrounded);
    high.object().destroy();

    struct Case {
        const char* what;
        float step;
        bool climbs;
    } cases[] = {{"a 0.25 m step", 0.25f, true}, {"a 0.6 m ledge", 0.6f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Centred at half its height, the box stands on the ground with its top at c.step. It is
        // 18 m deep around z = 12, so its front face is at z = 3, which the checks on z below rely
        // on.
        engine::SceneObject* step = Box(engine::Vec3(0, c.step / 2, 12), engine::Vec3(10, c.step, 18));
        CharacterMotor& m = Character(engine::Vec3(0, 0, 0));
        engine.input().setAxis("Vertical", 1);
        Run(3);
        // With the axis released, half a second lets the character come to rest before its ground
        // distance is compared exactly.
        engine.input().setAxis("Vertical", 0);
        Run(0.5);
        EXPECT_EQ(m.groundDistance, 0);
        if (c.climbs) {
            EXPECT_NEAR(m.object().position().y, c.step, 0.06);
            EXPECT_GT(m.object().position().z, 3.5f);
        } else {
            EXPECT_NEAR(m.object().position().y, 0, 0.06);
            EXPECT_LT(m.object().position().z, 3);
        }
        m.object().destroy();
        step->destroy();
        engine.frame(kFrame);
    }
}

}  // namespace
