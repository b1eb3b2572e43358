// The AI characters of the enemy template on a small map: sight through open
// ground and not through a wall nor behind its back, hearing a shot, closing in on
// the player and shooting, a hit that makes it flinch and take cover, zone damage
// at most once a second, the walk back into the zone around a building, and death.
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ResourceStore.h"
#include "framework/AIController.h"
#include "framework/AIMotor.h"
#include "framework/NavMeshSurface.h"
#include "framework/Shooter.h"
#include "framework/ZoneSource.h"
#include "game/GameClasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Vec3;

// A zone the test sets by hand, on the object the AI motor looks for.
class TestZone : public engine::Component, public ZoneSource {
public:
    bool active = true;
    engine::Vec2 centre{0};
    // By default the zone is centred on the origin and reaches far past the ground, which ends 100
    // from it on each axis, so a test that leaves the zone alone has its characters inside.
    float radius = 1000;
    bool ZoneActive() const override { return active; }
    engine::Vec2 ZoneCentre() const override { return centre; }
    float ZoneRadius() const override { return radius; }
};

class AITest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 50;

    AITest() {
        engine.log().setStderr(false);
        RegisterGameClasses(engine.classes());
        engine.traceSink = [this](const engine::Json& e) { trace.push_back(e); };
        scene = &engine.createScene("AI");
        Box(Vec3(0, -1, 0), Vec3(200, 2, 200));
        zone = scene->createObject("CircleManager")->add<TestZone>();
    }
    engine::SceneObject* Box(Vec3 centre, Vec3 size) {
        engine::SceneObject* b = scene->createObject("Wall");
        b->setPosition(centre);
        b->add<engine::BoxCollider>()->setSize(size);
        return b;
    }
    // The navigation mesh of the map as it is now.
    void BuildNavigation() { ASSERT_TRUE(scene->createObject("Navigation")->add<NavMeshSurface>()->mesh().ready()); }
    engine::SceneObject* Player(Vec3 feet) {
        engine::SceneObject* p = scene->createObject("Player");
        p->setTag("Player");
        p->setPosition(feet);
        p->add<engine::Rigidbody>()->setMass(70);
        auto* capsule = p->add<engine::CapsuleCollider>();
        capsule->setRadius(0.3f);
        capsule->setHeight(1.8f);
        capsule->setCenter(Vec3(0, 0.9f, 0));
        playerMotor = p->add<CharacterMotor>();
        return p;
    }
    AIController& Enemy(Vec3 feet) {
        engine::SceneObject* e = engine.resources().instantiate("Prefabs/Enemy", nullptr);
        EXPECT_NE(e, nullptr);
        e->setPosition(feet);
        return *e->get<AIController>();
    }
    void Run(double seconds, const std::function<void()>& each = {}) {
        for (int i = 0; i < seconds / kFrame; ++i) {
            engine.frame(kFrame);
            if (each) each();
        }
    }
    int Traced(const std::string& op) const {
        int n = 0;
        for (const engine::Json& e : trace) n += e.value("kind", "") == "ai" && e.value("op", "") == op;
        return n;
    }
    static float Flat(Vec3 v) { return glm::length(engine::Vec2(v.x, v.z)); }
    // An angle in (-180, 180].
    static float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

    // Declared before the engine and so destroyed after it: the trace sink writes here for as long
    // as the engine lives.
    std::vector<engine::Json> trace;
    engine::Engine engine;
    engine::Scene* scene = nullptr;
    TestZone* zone = nullptr;
    CharacterMotor* playerMotor = nullptr;
};

TEST_F(AITest, SeesThePlayerThroughOpenGroundWithinRangeAndNotThroughAWall) {
    Box(Vec3(0, 2, 20), Vec3(10, 4, 0.5f));  // a wall across x = -5..5 at z = 20
    engine::SceneObject* player = Player(Vec3(0, 0, 0));
    AIController& ai = Enemy(Vec3(0, 0, 0));
    // The wall's end at x = 5 decides the third case: the line from (8, 30) to the origin crosses
    // z = 20 at x = 5.33, just past it.
    struct Case {
        const char* what;
        Vec3 at;
        bool sees;
    } cases[] = {
        {"30 m away over open ground", Vec3(30, 0, 0), true},
        {"behind the wall", Vec3(0, 0, 30), false},
        {"past the wall's end", Vec3(8, 0, 30), true},
        {"beyond sight range", Vec3(ai.sightRange + 5, 0, 0), false},
    };
    for (const Case& c : cases) {
        ai.object().setPosition(c.at);
        // One frame lets the engine take in the new position before sight is tested.
        Run(kFrame);
        EXPECT_EQ(ai.CanSee(*player), c.sees) << c.what;
    }
}

TEST_F(AITest, ClosesInOnThePlayerAndShoots) {
    BuildNavigation();
    Player(Vec3(0, 0, 0));
    AIController& ai = Enemy(Vec3(0, 0, 80));
    ai.object().setEuler(Vec3(0, 180, 0));  // facing the player
    ai.aimError = 0.3f;  // a steady hand: from where it stops, its shots find the player
    Shooter* shooter = ai.object().get<Shooter>();
    ASSERT_GT(shooter->Range(), 0);
    ASSERT_GT(80, ai.attackDistance * shooter->Range() + 2) << "it has to come closer";
    Run(12);
    EXPECT_EQ(Traced("saw"), 1);
    EXPECT_LE(Flat(ai.object().position()), ai.attackDistance * shooter->Range() + 2) << "it came closer";
    EXPECT_GT(shooter->shotsFired(), 5);
    EXPECT_LT(playerMotor->currentHealth, playerMotor->maxHealth) << "and some shots hit";
}

TEST_F(AITest, TwoEnemiesInSightOfEachOtherFightAndThePlayerInSightComesFirst) {
    // No navigation mesh: they stand where they are put. Facing each other at 25 m,
    // the player far off behind the first one's back.
    Player(Vec3(0, 0, -150));
    AIController& a = Enemy(Vec3(0, 0, 0));
    AIController& b = Enemy(Vec3(0, 0, 25));
    b.object().setEuler(Vec3(0, 180, 0));
    a.aimError = b.aimError = 0.3f;
    Run(4);
    EXPECT_EQ(a.target(), &b.object());
    EXPECT_EQ(b.target(), &a.object());
    EXPECT_GE(Traced("rival"), 2);
    auto health = [](AIController& ai) { return ai.object().get<CharacterMotor>()->currentHealth; };
    EXPECT_LT(health(a), 100) << "their shots hit";
    EXPECT_LT(health(b), 100);

    // The player steps in front of the first one, within its sight: it turns on them.
    playerMotor->object().setPosition(Vec3(12, 0, 20));
    Run(1);
    EXPECT_TRUE(a.seesPlayer());
    EXPECT_EQ(a.target(), &playerMotor->object());

    // Out of reach of each other's rivalry, neither fights the other.
    const int rivals = Traced("rival");
    a.object().setPosition(Vec3(-80, 0, 0));
    playerMotor->object().setPosition(Vec3(0, 0, -150));
    Run(3);
    EXPECT_EQ(a.target(), nullptr);
    EXPECT_EQ(b.target(), nullptr);
    EXPECT_EQ(Traced("rival"), rivals);
}

TEST_F(AITest, DoesNotSeeBehindItsBackButTurnsToAShotItHears) {
    // No navigation mesh: it stands where it is put instead of wandering.
    engine::SceneObject* player = Player(Vec3(0, 0, 0));
    auto* gun = player->add<Shooter>();
    AIController& ai = Enemy(Vec3(0, 0, 30));  // facing +Z, away from the player
    Run(2);
    EXPECT_EQ(Traced("saw"), 0) << "the player is behind its back";
    EXPECT_TRUE(ai.CanSee(*player)) << "though nothing stands between";

    ai.object().setPosition(Vec3(0, 0, ai.hearingRange + 10));
    gun->Fire(Vec3(0, 1.5f, 0), Vec3(1, 0, 0));
    Run(1);
    EXPECT_EQ(Traced("heard"), 0) << "a shot beyond its hearing";

    ai.object().setPosition(Vec3(0, 0, 30));
    ai.object().setEuler(Vec3(0));
    Run(1);
    gun->Fire(Vec3(0, 1.5f, 0), Vec3(1, 0, 0));  // into the air beside it
    Run(1);
    EXPECT_EQ(Traced("heard"), 1);
    EXPECT_EQ(Traced("saw"), 1) << "it turned to the shot and saw the shooter";
}

TEST_F(AITest, AHitMakesItFlinchThenTakeCoverCrouchedBehindABuilding) {
    Box(Vec3(8, 2, 30), Vec3(4, 4, 4));  // a building beside it, off the line of fire
    BuildNavigation();
    engine::SceneObject* player = Player(Vec3(0, 0, 0));
    auto* gun = player->add<Shooter>();
    gun->weapon = "HandGun";
    AIController& ai = Enemy(Vec3(0, 0, 30));
    ai.object().setEuler(Vec3(0, 180, 0));
    Run(0.5);
    ASSERT_TRUE(gun->Fire(Vec3(0, 1.5f, 0), Vec3(0, -0.3f, 30)));
    ASSERT_TRUE(gun->lastShot().hitCharacter);
    Run(kFrame);
    EXPECT_LT(Signed(ai.object().euler().x), -5) << "it leans back";
    EXPECT_EQ(ai.mode(), AIController::Mode::Cover);
    EXPECT_EQ(Traced("cover"), 1);
    Run(0.5);
    EXPECT_NEAR(Signed(ai.object().euler().x), 0, 1e-3f) << "and straightens again";

    Run(5);
    EXPECT_TRUE(ai.crouching()) << "in cover";
    const Vec3 head = ai.object().position() + Vec3(0, ai.eyeHeight - ai.crouchDrop, 0);
    const Vec3 eye(0, 1.5f, 0);
    auto hit = engine.service<engine::Physics>().worldOf(*player).raycast(eye, head - eye, glm::distance(eye, head));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object()->name(), "Wall") << "the building hides its head from the shooter";
    const engine::Animator* body = ai.object().get<engine::Animator>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->currentStateName().starts_with("Crouch")) << "its body crouches, not " << body->currentStateName();

    Run(ai.coverTime);
    EXPECT_FALSE(ai.crouching()) << "it leaves cover after a while";
}

TEST_F(AITest, OutsideTheZoneTakesDamageAtMostOnceASecond) {
    zone->centre = engine::Vec2(500, 500);  // far away, nowhere to walk to
    zone->radius = 10;
    AIController& ai = Enemy(Vec3(0, 0, 0));
    auto* motor = ai.object().get<AIMotor>();
    std::vector<double> hits;
    motor->onReceiveDamage.Add(this, [&] { hits.push_back(engine.time().time); });
    Run(4.5);
    // One hit a second gives four or five in 4.5 s, depending on when the first one lands.
    ASSERT_GE(hits.size(), 4u);
    EXPECT_LE(hits.size(), 5u);
    // Slightly under a second, because the times are sums of rounded frame steps.
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_GE(hits[i] - hits[i - 1], 0.999) << i;
    EXPECT_FLOAT_EQ(motor->currentHealth, motor->maxHealth - 0.5f * hits.size());

    zone->active = false;  // before the match starts: nobody takes zone damage
    size_t before = hits.size();
    // Longer than the interval between hits, so damage still running would show.
    Run(3);
    EXPECT_EQ(hits.size(), before);
}

TEST_F(AITest, WalksBackIntoTheZoneAroundABuildingInTheWay) {
    // Fills x and z from -10 to 10, across the straight line from the enemy at x = -30 to the
    // zone, which starts at x = 23. It has to stand before the navigation mesh is built.
    Box(Vec3(0, 5, 0), Vec3(20, 10, 20));
    BuildNavigation();
    zone->centre = engine::Vec2(35, 0);
    zone->radius = 12;
    AIController& ai = Enemy(Vec3(-30, 0, 0));
    AIMotor* motor = ai.object().get<AIMotor>();
    auto inside = [&] {
        Vec3 p = ai.object().position();
        return glm::length(engine::Vec2(p.x, p.z) - zone->centre) <= zone->radius;
    };
    bool enteredBuilding = false;
    // Negative until the first frame inside the zone, then fixed at the health of that moment.
    float healthInside = -1;
    Run(30, [&] {
        Vec3 p = ai.object().position();
        // Half a unit in from the walls, so brushing against them doesn't count. The flag stays
        // set once any frame sets it.
        enteredBuilding |= std::abs(p.x) < 9.5f && std::abs(p.z) < 9.5f && p.y < 5;
        if (healthInside < 0 && inside()) healthInside = motor->currentHealth;
    });
    EXPECT_EQ(Traced("zone"), 1);
    EXPECT_FALSE(enteredBuilding);
    EXPECT_TRUE(inside());
    EXPECT_LT(healthInside, motor->maxHealth) << "hurt while outside";
    EXPECT_EQ(motor->currentHealth, healthInside) << "and no more once inside";
}

TEST_F(AITest, ADeadAIStopsAndItsBodyIsRemovedLater) {
    BuildNavigation();
    Player(Vec3(0, 0, 0));
    AIController& ai = Enemy(Vec3(0, 0, 20));
    // A handle tests false once its object is gone, so it can be checked after the removal, when
    // the references and pointers to the enemy can't be used.
    engine::Handle<engine::SceneObject> body = ai.object().handle();
    Shooter* shooter = ai.object().get<Shooter>();
    DamageRecord lethal;
    lethal.damageValue = 500;
    ai.object().get<AIMotor>()->TakeDamage(lethal);
    // Checked before any frame runs: the damage call itself must switch the mode.
    EXPECT_EQ(ai.mode(), AIController::Mode::Dead);
    // The player stands 20 away with nothing between, so a living enemy would have a target.
    Run(2);
    EXPECT_EQ(shooter->shotsFired(), 0);
    ASSERT_TRUE(body);
    // With the 2 s already run, this ends 2 s past the removal time.
    Run(ai.removeAfterDeath);
    EXPECT_FALSE(body);
}

}  // namespace
