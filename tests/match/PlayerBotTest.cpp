// The bot on a small field: it shoots the enemy it sees and not one behind a wall,
// walks round to find the hidden one, and heads back into the safe zone.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/CharacterMotor.h"
#include "framework/PlayerInput.h"
#include "framework/Shooter.h"
#include "framework/ZoneSource.h"
#include "game/GameClasses.h"
#include "match/PlayerBot.h"

#include <gtest/gtest.h>

namespace {

// A zone that changes only when a test writes its fields. The default radius of 1000 covers the
// whole 400 m field, so the zone has no pull on the bot until a test shrinks it.
class FixedZone : public engine::Component, public ZoneSource {
public:
    bool ZoneActive() const override { return true; }
    engine::Vec2 ZoneCentre() const override { return centre; }
    float ZoneRadius() const override { return radius; }
    engine::Vec2 centre{0};
    float radius = 1000;
};

// The tests watch the bot from outside: its changes of state come in through the trace sink, its
// effect through the motors' health and positions.
class PlayerBotTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 50;

    PlayerBotTest() {
        engine.log().setStderr(false);
        // Keeps the state of the bot's trace records in order of arrival. The empty default lets
        // records without a kind fall through.
        engine.traceSink = [this](const engine::Json& j) {
            if (j.value("kind", "") == "bot") {
                states.push_back(j.value("state", ""));
            }
        };
        RegisterGameClasses(engine.classes());
        scene = &engine.createScene("Field");
        // The ground: 2 m thick and centred at y = -1, so its top is at y = 0, where the
        // characters' feet are placed.
        Box(engine::Vec3(0, -1, 0), engine::Vec3(400, 2, 400));
        zone = scene->createObject("Circle")->add<FixedZone>();
        player = &Character("Player", engine::Vec3(0), false);
        player->object().setTag("Player");
        player->circleMgr = zone->object().handle();
        player->object().add<PlayerInput>();
        player->object().add<Shooter>()->weapon = "Assault_Rifle";
    }
    void Box(engine::Vec3 centre, engine::Vec3 size) {
        engine::SceneObject* b = scene->createObject("Wall");
        b->setPosition(centre);
        b->add<engine::BoxCollider>()->setSize(size);
    }
    // The position is that of the feet: a 1.8 m capsule centred at 0.9 m ends exactly there.
    // Enemies are kinematic and skip the ground check, so they stay where they are put, while the
    // player has a dynamic body and has to settle on the ground.
    CharacterMotor& Character(const char* name, engine::Vec3 feet, bool enemy = true) {
        engine::SceneObject* o = scene->createObject(name);
        o->setPosition(feet);
        auto* b = o->add<engine::Rigidbody>();
        b->setMass(70);
        b->setKinematic(enemy);
        auto* capsule = o->add<engine::CapsuleCollider>();
        capsule->setRadius(0.3f);
        capsule->setHeight(1.8f);
        capsule->setCenter(engine::Vec3(0, 0.9f, 0));
        if (enemy) o->setTag("AI");
        auto* m = o->add<CharacterMotor>();
        if (enemy) m->useGroundCheck = false;
        return *m;
    }
    void Run(double seconds) {
        for (int i = 0; i < seconds / kFrame; ++i) engine.frame(kFrame);
    }

    // Members are destroyed in reverse order, so the vector that the sink writes to outlives the
    // engine.
    std::vector<std::string> states;  // before the engine, which traces as it goes
    engine::Engine engine;
    engine::Scene* scene = nullptr;
    FixedZone* zone = nullptr;
    CharacterMotor* player = nullptr;
};

TEST_F(PlayerBotTest, ShootsTheEnemyInSightNotTheOneBehindAWallThenFindsIt) {
    // The open enemy is 20 m away along X with nothing between. The hidden one is 16 m away along
    // -Z, and the wall halfway is 6 m wide and 4 m high, so it covers a 1.8 m figure completely
    // from the start position.
    CharacterMotor& open = Character("Open", engine::Vec3(20, 0, 0));
    CharacterMotor& hidden = Character("Hidden", engine::Vec3(0, 0, -16));
    Box(engine::Vec3(0, 2, -8), engine::Vec3(6, 4, 0.5f));
    Run(0.5);  // stands on the ground first
    PlayerBot::HandOver(engine, true);
    Run(2);
    EXPECT_TRUE(open.isDead);
    EXPECT_EQ(hidden.currentHealth, 100) << "the wall takes every shot";
    Run(30);
    EXPECT_TRUE(hidden.isDead) << "the bot walked round the wall; it is at " << player->object().position().x << ", "
                               << player->object().position().z;
    // An assert rather than an expect, since the next lines index the vector.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[0], "fight");
    EXPECT_EQ(states[1], "seek");
    EXPECT_EQ(states.back(), "idle") << "no enemy left";
    EXPECT_NE(std::find(states.begin(), states.end(), "seek"), states.end());

    PlayerBot::HandOver(engine, false);
    engine.frame(kFrame);
    EXPECT_EQ(engine.findAny("PlayerBot"), nullptr);
}

// The bot starts 60 m from the centre of a 50 m zone, so it has 10 m to go before it is inside.
TEST_F(PlayerBotTest, HeadsForTheCentreWhenNearOrPastTheZoneEdge) {
    zone->centre = {60, 0};
    zone->radius = 50;  // 60 m from the centre: outside
    // An enemy in sight behind: outside the zone the bot gets in first, firing as it goes.
    CharacterMotor& behind = Character("Behind", engine::Vec3(-20, 0, 2));
    Run(0.5);
    PlayerBot::HandOver(engine, true);
    PlayerBot::HandOver(engine, true);  // a second hand-over keeps the one bot
    Run(4);
    EXPECT_EQ(states.front(), "zone");
    EXPECT_EQ(states.back(), "zone");
    // 18 m in 4 s is 4.5 m/s on average, while running at 4 m/s would give only 16 m.
    EXPECT_GT(player->object().position().x, 18) << "sprinting: more than a run's 4 m/s";
    EXPECT_TRUE(behind.isDead);
    // The enemy stands at z = 2 and the centre at z = 0, so a small z shows that firing did not
    // turn the walk away from the centre.
    EXPECT_NEAR(player->object().position().z, 0, 1);
    // Three quarters of 60 is 45 m, so at 38 m a fresh walk would not start, but one under way
    // goes on to half the radius: 30 m from the centre, at x = 60 - 30 = 30.
    zone->radius = 60;  // some 38 m out: inside three quarters, but it walks on to half
    Run(3);
    EXPECT_EQ(states.back(), "idle");
    EXPECT_NEAR(player->object().position().x, 60 - 30, 1.5);
    EXPECT_EQ(std::count(states.begin(), states.end(), "zone"), 1) << "one walk in, without hovering at the margin";
}

}  // namespace
