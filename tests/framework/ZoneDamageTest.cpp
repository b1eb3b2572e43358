// Zone damage in the motor: where the edge of the zone lies, that the height does
// not count, that nothing happens before the match, the amount per physics step,
// and a missing zone.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "framework/CharacterMotor.h"
#include "framework/PlayerInput.h"
#include "framework/ZoneSource.h"
#include "game/GameClasses.h"

#include <gtest/gtest.h>

namespace {

// A zone the test sets by hand: radius 10 around (3, -4) on the ground plane.
class FixedZone : public engine::Component, public ZoneSource {
public:
    bool active = true;
    engine::Vec2 centre{3, -4};
    float radius = 10;
    bool ZoneActive() const override { return active; }
    engine::Vec2 ZoneCentre() const override { return centre; }
    float ZoneRadius() const override { return radius; }
};

class ZoneDamageTest : public ::testing::Test {
protected:
    ZoneDamageTest() {
        engine.log().setStderr(false);
        RegisterGameClasses(engine.classes());
        scene = &engine.createScene("Zone");
        engine::SceneObject* holder = scene->createObject("CircleManager");
        zone = holder->add<FixedZone>();
    }
    // A character without a body and without ground checks: only the zone acts on it.
    CharacterMotor& Character(engine::Vec3 feet, bool withZone = true) {
        engine::SceneObject* o = scene->createObject("Player");
        o->setPosition(feet);
        auto* motor = o->add<CharacterMotor>();
        motor->useGroundCheck = false;
        if (withZone) motor->circleMgr = zone->object().handle();
        o->add<PlayerInput>();
        return *motor;
    }
    // One frame of exactly one physics step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.frame(0.02);
    }
    float Lost(const CharacterMotor& m) const { return m.maxHealth - m.currentHealth; }

    engine::Engine engine;
    engine::Scene* scene = nullptr;
    FixedZone* zone = nullptr;
};

TEST_F(ZoneDamageTest, OnlyAHorizontalDistanceBeyondTheRadiusDamages) {
    struct Case {
        const char* what;
        engine::Vec3 feet;
        bool damaged;
    } cases[] = {
        {"at the centre", {3, 0, -4}, false},
        {"exactly on the edge", {13, 0, -4}, false},
        {"one centimetre outside", {13.01f, 0, -4}, true},
        {"far above the centre", {3, 500, -4}, false},
        {"on the edge along Z, high up", {3, 80, 6}, false},
        {"outside along Z", {3, 0, 6.01f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterMotor& m = Character(c.feet);
        Step();  // a component made between frames starts in the next frame
        float before = Lost(m);
        Step();
        EXPECT_FLOAT_EQ(Lost(m) - before, c.damaged ? 0.5f : 0.0f);
        m.object().destroy();
        Step();
    }
}

TEST_F(ZoneDamageTest, ThePlayerLosesTheScaledDamageOnEveryPhysicsStepOnceTheMatchHasStarted) {
    zone->active = false;
    CharacterMotor& m = Character({50, 0, 0});
    int hits = 0;
    m.onReceiveDamage.Add(this, [&] { ++hits; });
    Step(10);
    EXPECT_EQ(Lost(m), 0) << "no zone before the match";

    zone->active = true;
    Step(10);
    EXPECT_FLOAT_EQ(Lost(m), 5.0f);
    EXPECT_EQ(hits, 10);

    m.damageScaledMultiplier = 3;
    Step(2);
    EXPECT_FLOAT_EQ(Lost(m), 8.0f);
}

TEST_F(ZoneDamageTest, AShrinkingZoneCatchesAStandingCharacter) {
    CharacterMotor& m = Character({3, 0, 4});  // 8 m from the centre
    Step(3);
    EXPECT_EQ(Lost(m), 0);
    zone->radius = 7.99f;
    Step();
    EXPECT_FLOAT_EQ(Lost(m), 0.5f);
}

TEST_F(ZoneDamageTest, AMissingOrWrongZoneIsOneErrorAndNoDamage) {
    struct Case {
        const char* what;
        bool setHolder;
        const char* message;
    } cases[] = {
        {"not set", false, "Player: CharacterMotor.circleMgr is not set; no zone damage"},
        {"an object without a zone", true, "Player: CharacterMotor.circleMgr 'Empty' carries no safe zone; no zone damage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.log().clearLines();
        CharacterMotor& m = Character({500, 0, 0}, false);
        engine::SceneObject* empty = scene->createObject("Empty");
        if (c.setHolder) m.circleMgr = empty->handle();
        Step(5);
        EXPECT_EQ(Lost(m), 0);
        EXPECT_EQ(engine.log().count(engine::LogLevel::Error), 1u);
        EXPECT_TRUE(engine.log().contains(c.message));
        m.object().destroy();
        empty->destroy();
        Step();
    }
}

}  // namespace
