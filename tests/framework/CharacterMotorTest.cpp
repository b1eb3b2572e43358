// The motor on its rigid body: ground distance on level ground, slopes and steps,
// walking into walls, health, and the dust of a landing.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEmitter.h"
#include "framework/CharacterMotor.h"
#include "framework/PlayerInput.h"
#include "game/GameClasses.h"

#include <gtest/gtest.h>

namespace {

// Steps a real engine at 50 frames a second and checks how CharacterMotor stands, walks, falls,
// lands and dies on simple boxes. The fixture opens one scene; Box places solid shapes, Character
// builds a capsule person driven by PlayerInput, and Run lets time pass. A test places its ground
// first, then the character, runs long enough for it to settle, and only then reads the motor's
// ground state and the object's position. Looped cases reuse the same spot, so each destroys its
// objects and runs a frame before the next begins.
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
    CharacterMotor& Character(engine::Vec3 feet) {
        engine::SceneObject* o = scene->createObject("Player");
        o->setPosition(feet);
        o->add<engine::Rigidbody>()->setMass(70);
        auto* capsule = o->add<engine::CapsuleCollider>();
        capsule->setRadius(0.3f);
        capsule->setHeight(1.8f);
        // Half of the 1.8 m height, so the capsule's lowest point is the object's origin and
        // position().y reads directly as the height of the feet.
        capsule->setCenter(engine::Vec3(0, 0.9f, 0));
        auto* motor = o->add<CharacterMotor>();
        // Overwritten by each call, so it points at the newest character only; a test with several
        // characters fetches each PlayerInput from its own object.
        input = o->add<PlayerInput>();
        return *motor;
    }
    void Run(double seconds) {
        // A part of a frame counts as a whole one, since the loop goes on while i is below the
        // quotient: 0.5 s is 25 frames.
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
        // The box turns about its centre, 1 m below the origin, which lifts its top face there: at
        // 30 degrees the face is at -1 + 1 / cos 30 = 0.155 m, so feet starting at 0.5 m still
        // drop onto it.
        engine::SceneObject* ground = Box(engine::Vec3(0, -1, 0), engine::Vec3(40, 2, 40), engine::Vec3(c.slope, 0, 0));
        CharacterMotor& m = Character(engine::Vec3(0, 0.5f, 0));
        Run(1);
        EXPECT_EQ(m.isGrounded, c.grounded);
        if (c.grounded) {
            // Compared exactly, so even a millimetre of contact gap left in the distance fails,
            // while the angle may be half a degree off.
            EXPECT_EQ(m.groundDistance, 0);
            EXPECT_NEAR(m.groundAngle, c.slope, 0.5);
        } else {
            // Too steep to count as ground, yet the angle is still measured and reported.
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
    // Set before the first frame, so the motor holds the body at 300 m instead of letting it fall
    // while the height is measured.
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
        // Centred at half its height, the step has its bottom at 0 and its top at c.step. It runs
        // from z = 3 to z = 21, so the character meets its edge after 3 m and cannot walk off the
        // far end unnoticed.
        engine::SceneObject* step = Box(engine::Vec3(0, c.step / 2, 12), engine::Vec3(10, c.step, 18));
        CharacterMotor& m = Character(engine::Vec3(0, 0, 0));
        engine.input().setAxis("Vertical", 1);
        Run(3);
        engine.input().setAxis("Vertical", 0);
        // Half a second without input lets the character come to rest before its ground distance
        // is compared with exactly zero.
        Run(0.5);
        EXPECT_EQ(m.groundDistance, 0);
        if (c.climbs) {
            EXPECT_NEAR(m.object().position().y, c.step, 0.06);
            EXPECT_GT(m.object().position().z, 3.5f);
        } else {
            EXPECT_NEAR(m.object().position().y, 0, 0.06);
            // The edge is at z = 3 and the capsule's radius is 0.3 m, so a character that was
            // stopped stands near 2.7.
            EXPECT_LT(m.object().position().z, 3);
        }
        m.object().destroy();
        step->destroy();
        engine.frame(kFrame);
    }
}

TEST_F(MotorTest, TheMotorMovesAKinematicBodyThatStandsOnASlopeFallsOffALedgeAndPushesACrate) {
    // A 30 degree ramp down to level ground, a 2 m ledge beside it, and a crate.
    Box(engine::Vec3(0, -1, 0), engine::Vec3(40, 2, 40));
    engine::SceneObject* ramp = Box(engine::Vec3(-10, 1, 0), engine::Vec3(6, 0.2f, 6), engine::Vec3(0, 0, 30));
    Box(engine::Vec3(10, 1, 0), engine::Vec3(4, 2, 4));  // its top at 2 m
    engine::SceneObject* crate = Box(engine::Vec3(0, 0.5f, 6), engine::Vec3(1, 1, 1));
    crate->add<engine::Rigidbody>()->setMass(5);

    // The ramp's top face is 0.1 / cos 30 = 0.115 m above its centre, so feet placed 0.2 m above
    // the centre start just clear of it.
    CharacterMotor& onRamp = Character(ramp->position() + engine::Vec3(0, 0.2f, 0));
    CharacterMotor& onLedge = Character(engine::Vec3(10, 2, 0));
    CharacterMotor& pusher = Character(engine::Vec3(0, 0, 4));
    Run(1);
    EXPECT_TRUE(onRamp.body()->isKinematic()) << "the motor moves its body itself";
    EXPECT_TRUE(onRamp.isGrounded);
    // Taken after a second of settling, so the small drop onto the ramp is not mistaken for
    // creeping.
    const engine::Vec3 rested = onRamp.object().position();
    Run(2);
    EXPECT_LT(glm::distance(onRamp.object().position(), rested), 0.01f) << "standing still does not creep down";

    onLedge.moveDirection = engine::Vec3(1, 0, 0);
    onLedge.input = engine::Vec2(0, 1);
    pusher.moveDirection = engine::Vec3(0, 0, 1);
    pusher.input = engine::Vec2(0, 1);
    // The input controllers would set these each step from the stick: stand them down.
    onLedge.object().get<PlayerInput>()->setEnabled(false);
    pusher.object().get<PlayerInput>()->setEnabled(false);
    const float crateFrom = crate->position().z;
    // With the controllers disabled the test drives UpdateMotor itself, before each frame and with
    // that frame's step: 100 rounds are 2 s of walking.
    for (int i = 0; i < 100; ++i) {
        onLedge.UpdateMotor(static_cast<float>(kFrame));
        pusher.UpdateMotor(static_cast<float>(kFrame));
        engine.frame(kFrame);
    }
    // The ledge spans x = 8 to 12 and the walk starts at 10, so the character has 2 m to go before
    // its 2 m fall.
    EXPECT_LT(onLedge.object().position().y, 0.05f) << "walked off the ledge and fell to the ground";
    EXPECT_TRUE(onLedge.isGrounded);
    // The crate's near face is at z = 5.5 and the pusher's front at 4.3, so part of the walk only
    // closes that gap before the push begins.
    EXPECT_GT(crate->position().z, crateFrom + 1) << "the crate was pushed ahead";
}

TEST_F(MotorTest, ADynamicBodyLetGoOfIsTakenOverWithItsSpeedAndADeadOneFallsAsABody) {
    Box(engine::Vec3(0, -1, 0), engine::Vec3(100, 2, 100));
    CharacterMotor& m = Character(engine::Vec3(0, 20, 0));
    m.body()->setKinematic(true);  // held, as under a parachute, then let go
    Run(0.5);
    EXPECT_NEAR(m.object().position().y, 20, 1e-4) << "a body kinematic from the start is held, not moved";
    m.body()->setKinematic(false);
    m.body()->setVelocity(engine::Vec3(3, -5, 0));
    const engine::Vec3 before = m.object().position();
    Run(0.2);
    EXPECT_TRUE(m.body()->isKinematic()) << "taken over";
    // At 3 m/s the 0.2 s would carry it 0.6 m; 0.4 leaves room for some loss but fails if the
    // speed is dropped at the takeover.
    EXPECT_GT(m.object().position().x - before.x, 0.4f) << "the level speed is kept in the air";
    Run(4);
    EXPECT_TRUE(m.isGrounded);
    EXPECT_NEAR(m.object().position().y, 0, 0.01);

    DamageRecord kill;
    kill.damageValue = 1000;
    // No frame runs between this call and the checks, so both the death and the release of the
    // body have to happen inside TakeDamage.
    m.TakeDamage(kill);
    EXPECT_TRUE(m.isDead);
    EXPECT_FALSE(m.body()->isKinematic()) << "the fall over is the solver's";
}

TEST_F(MotorTest, ALandingFromHighEnoughThrowsDustAndAnEmitterlessDustObjectIsReported) {
    Box(engine::Vec3(0, -1, 0), engine::Vec3(100, 2, 100));
    struct Case {
        const char* what;
        float height;
        size_t dust;
    } cases[] = {{"a fall of 6 m", 6, 24}, {"a step of 0.5 m", 0.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterMotor& m = Character(engine::Vec3(0, c.height, 0));
        engine::SceneObject* dust = scene->createObject("Dust");
        auto* emitter = dust->add<engine::ParticleEmitter>();
        // Otherwise the emitter could start by itself, and the particles counted below would not
        // prove a landing.
        emitter->playOnStart = false;
        emitter->life = 30;  // still there when looked at
        m.landingDust = dust->handle();
        Run(3);
        EXPECT_TRUE(m.isGrounded);
        EXPECT_EQ(emitter->particles().size(), c.dust);
        m.object().destroy();
        dust->destroy();
        engine.frame(kFrame);
    }
    CharacterMotor& m = Character(engine::Vec3(0, 6, 0));
    // A valid object without an emitter: the landing must still complete, and the log has to name
    // both the character and this object.
    m.landingDust = scene->createObject("NoEmitter")->handle();
    Run(3);
    EXPECT_TRUE(m.isGrounded);
    EXPECT_TRUE(engine.log().contains("Player: CharacterMotor.landingDust 'NoEmitter' carries no ParticleEmitter; no dust on landing"));
}

}  // namespace
