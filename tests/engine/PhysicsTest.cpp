// 3D physics: bodies and their kinds, forces, contacts and triggers, queries, and
// objects and bodies kept in step.
#include "engine/core/ClassRegistry.h"
#include "tests/engine/TempAssets.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Rigidbody;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vec3;

// Writes each contact and trigger call it gets as "Object.call:Other", and keeps the
// last contact's first point and relative velocity.
class ContactProbe : public engine::Component, public engine::ContactListener {
public:
    // Not owned, and shared by the probes of a test, so that the order of calls between objects
    // shows. While it is null, note() writes nothing.
    std::vector<std::string>* journal = nullptr;
    // Keeps its earlier value when a contact begins without points.
    engine::ContactPoint firstPoint;
    Vec3 relative{0};
    // Counted and not written to the journal, so that a journal can be compared whole without
    // depending on the number of steps.
    int stays = 0;

protected:
    void note(const std::string& what, const SceneObject& other) {
        if (journal) journal->push_back(object().name() + "." + what + ":" + other.name());
    }
    void onContactBegin(const engine::Contact& c) override {
        note("begin", *c.object);
        if (!c.points.empty()) firstPoint = c.points[0];
        relative = c.relativeVelocity;
    }
    void onContactStay(const engine::Contact&) override { ++stays; }
    void onContactEnd(const engine::Contact& c) override { note("end", *c.object); }
    // Trigger calls bring the other collider instead of a Contact, so the name written is that of
    // the object bearing that collider, which may be a child of the body's object.
    void onTriggerEnter(Collider& other) override { note("enter", other.object()); }
    void onTriggerExit(Collider& other) override { note("exit", other.object()); }
};

class PhysicsTest : public ::testing::Test {
public:
    static constexpr double kStep = 0.02;  // one frame, one fixed step

    PhysicsTest() : engine_(assets.dir()) {
        engine_.log().setStderr(false);
        engine::RegisterPhysicsClasses(engine_.classes());
        engine_.classes().add<ContactProbe>("ContactProbe");
        engine_.createScene("Physics");
    }

    engine::Engine& engine() { return engine_; }
    // Looked up at each call, so a test that goes on to another scene gets the world of the scene
    // now active. A reference kept from before would still mean the earlier one.
    engine::PhysicsWorld& world() { return engine_.service<engine::Physics>().world(*engine_.activeScene()); }
    // Fifty steps are one second, so steps(150) gives a body three seconds to fall and settle.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine_.frame(kStep);
    }

    // The position is set after the parent is given and is in world space: a child made at y = 4
    // under a parent at y = 5 sits one metre below it.
    SceneObject* object(const std::string& name, Vec3 at, SceneObject* parent = nullptr) {
        SceneObject* o = engine_.activeScene()->createObject(name, parent);
        o->setPosition(at);
        return o;
    }
    // A 20 x 1 x 20 m static box whose top is at y = 0.5.
    SceneObject* ground() {
        SceneObject* g = object("Ground", Vec3(0));
        // No Rigidbody is added, which is what makes it static; ray hits on it report a null body.
        g->add<BoxCollider>()->setSize(Vec3(20, 1, 20));
        return g;
    }
    // The collider goes on first, so the body finds its shape already there. Tests that need the
    // other order add the two by hand.
    template <class Shape>
    Rigidbody* body(SceneObject* o) {
        o->add<Shape>();
        return o->add<Rigidbody>();
    }
    ContactProbe* probe(SceneObject* o) {
        auto* p = o->add<ContactProbe>();
        p->journal = &journal;
        return p;
    }

    // Members are built in the order they are declared and destroyed in reverse. The engine takes
    // the folder of `assets` in its constructor, and probes point at `journal`, so both have to
    // stay declared before engine_.
    coretest::TempAssets assets;
    std::vector<std::string> journal;

private:
    engine::Engine engine_;
};

// ---- Bodies ----

TEST_F(PhysicsTest, AKinematicBodyMadeDynamicFallsAndRestsAtTheHeightItsShapeGives) {
    struct Case {
        const char* shape;
        // The ground's top at 0.5 plus half the shape's height: 0.5 for the ball and the cube, 1
        // for the 2 m capsule.
        float restingY;
    };
    for (Case c : {Case{"sphere", 1.0f}, Case{"box", 1.0f}, Case{"capsule", 1.5f}}) {
        SCOPED_TRACE(c.shape);
        // A new scene for each shape, so that the body that fell in the round before is not in the
        // way.
        engine().createScene("Physics");
        ground();
        SceneObject* o = object("Falling", Vec3(0, 5, 0));
        // `shape` is a C string, so it is made a std::string to compare the text and not the
        // pointers.
        if (c.shape == std::string("sphere")) o->add<SphereCollider>();                      // radius 0.5
        if (c.shape == std::string("box")) o->add<BoxCollider>();                            // 1 m cube
        if (c.shape == std::string("capsule")) o->add<CapsuleCollider>();                    // 2 m tall
        auto* b = o->add<Rigidbody>();
        // Keeps the capsule upright; tipped over, it would come to rest lower than 1.5.
        b->setConstraints(engine::FreezeRotation);
        b->setKinematic(true);
        steps(50);
        EXPECT_FLOAT_EQ(o->position().y, 5.0f) << "a kinematic body stays where its object is";
        b->setKinematic(false);
        steps(150);
        EXPECT_NEAR(o->position().y, c.restingY, 0.02f);
        EXPECT_NEAR(b->velocity().y, 0.0f, 0.05f);
    }
}

TEST_F(PhysicsTest, AForceOffTheCentreTurnsTheBodyAndACentralOneDoesNot) {
    SceneObject* o = object("Box", Vec3(0));
    auto* b = body<BoxCollider>(o);
    b->setUseGravity(false);
    // Given without a point, the force acts at the centre of mass and so has no lever arm to turn
    // the box.
    b->addForce(Vec3(0, 0, 50));
    steps(1);
    EXPECT_NEAR(glm::length(b->angularVelocity()), 0.0f, 1e-5f);
    // The first push has already moved the box along z, so the point is taken from where the
    // object is now. The torque is (0, -25, 0): 0.5 m times 50 N.
    b->addForceAtPosition(Vec3(0, 0, 50), o->position() + Vec3(0.5f, 0, 0));
    steps(1);
    // r × F = (0.5, 0, 0) × (0, 0, 50) points down -Y.
    EXPECT_LT(b->angularVelocity().y, -0.1f);
    EXPECT_NEAR(b->angularVelocity().x, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, AForceActsForOneStepOnlyAndAnImpulseAtOnce) {
    SceneObject* o = object("Ball", Vec3(0));
    auto* b = body<SphereCollider>(o);
    b->setMass(2);
    b->setUseGravity(false);
    b->addForce(Vec3(10, 0, 0));  // 5 m/s² for 0.02 s
    steps(1);
    EXPECT_NEAR(b->velocity().x, 0.1f, 1e-4f);
    steps(5);
    EXPECT_NEAR(b->velocity().x, 0.1f, 1e-4f) << "the force was cleared after its step";
    // Read back with no step in between: an impulse changes the velocity within the call, by 4 / 2
    // kg = 2 m/s.
    b->addForce(Vec3(0, 4, 0), engine::ForceMode::Impulse);
    EXPECT_NEAR(b->velocity().y, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, DragGravityAndFrozenAxesShapeTheMotion) {
    SceneObject* o = object("Ball", Vec3(0, 10, 0));
    auto* b = body<SphereCollider>(o);
    // Gravity stays on, so it is the frozen axis alone that holds the ball at exactly y = 10.
    b->setConstraints(engine::FreezePositionY);
    b->setDrag(1);
    b->setVelocity(Vec3(1, 0, 0));
    steps(1);
    EXPECT_FLOAT_EQ(o->position().y, 10.0f);
    // Drag divides the speed by 1 + drag x step, which gives 0.98039. Multiplying by 1 - 0.02
    // would give 0.98, and the tolerance of 1e-4 is tight enough to tell the two apart.
    EXPECT_NEAR(b->velocity().x, 1 / 1.02f, 1e-4f);
}

TEST_F(PhysicsTest, ACollidersOnChildrenMakeOneBodyThatRestsOnTheLowestOfThem) {
    ground();
    SceneObject* cart = object("Cart", Vec3(0, 5, 0));
    auto* b = cart->add<Rigidbody>();
    // The cart stands on a single ball and would topple if it could turn.
    b->setConstraints(engine::FreezeRotation);
    object("Top", Vec3(0, 5.5f, 0), cart)->add<BoxCollider>();
    SceneObject* wheel = object("Wheel", Vec3(0, 4, 0), cart);  // added after the body: it joins it
    wheel->add<SphereCollider>();
    probe(cart);
    steps(150);
    // The wheel's centre rests at 0.5 + 0.5 = 1. The cart started one metre above the wheel and
    // keeps that distance as they are one body, so it ends at 2.
    EXPECT_NEAR(wheel->position().y, 1.0f, 0.02f);
    EXPECT_NEAR(cart->position().y, 2.0f, 0.02f);
    // The body's own object hears the contact of its child's collider.
    EXPECT_EQ(journal, (std::vector<std::string>{"Cart.begin:Ground"}));
}

TEST_F(PhysicsTest, ATriggerMadeSolidAtRunTimeStopsFallingThrough) {
    ground();
    SceneObject* hero = object("Hero", Vec3(0, 3, 0));
    auto* capsule = hero->add<CapsuleCollider>();
    capsule->setTrigger(true);
    auto* b = hero->add<Rigidbody>();
    b->setConstraints(engine::FreezeRotation);
    probe(hero);
    steps(60);
    EXPECT_LT(hero->position().y, 0.0f) << "a trigger is not solid";
    // Looks at the first entry only, as the hero falls on and may have left the ground again by
    // now.
    EXPECT_EQ(journal.front(), "Hero.enter:Ground");
    // The order matters: the hero is put back above the ground and its falling speed cleared while
    // it is still a trigger. Made solid first, it would become so below the ground's top.
    hero->setPosition(Vec3(0, 3, 0));
    b->setVelocity(Vec3(0));
    capsule->setTrigger(false);
    steps(100);
    EXPECT_NEAR(hero->position().y, 1.5f, 0.02f);
}

TEST_F(PhysicsTest, ARestingBodyFallsAsleepAndAForceWakesIt) {
    ground();
    // Starts at its resting height, 0.5 + 0.5, so there is no fall to wait out and the four
    // seconds below go to falling asleep.
    SceneObject* crate = object("Crate", Vec3(0, 1, 0));
    auto* b = body<BoxCollider>(crate);
    steps(200);
    EXPECT_TRUE(b->isSleeping());
    b->addForce(Vec3(0, 500, 0));
    // Checked before any step: addForce() itself wakes the body, without which the force would be
    // given to a body that is not simulated.
    EXPECT_FALSE(b->isSleeping());
    steps(1);
    EXPECT_GT(crate->position().y, 1.0f);
}

TEST_F(PhysicsTest, ABodyOnAnInactiveObjectLeavesTheWorldAndComesBackMoving) {
    ground();
    SceneObject* o = object("Ball", Vec3(0, 20, 0));
    auto* b = body<SphereCollider>(o);
    b->setUseGravity(false);
    b->setVelocity(Vec3(0, -1, 0));
    steps(1);
    EXPECT_TRUE(b->inWorld());
    o->setActive(false);
    EXPECT_FALSE(b->inWorld());
    // The ray covers y = 30 down to 15. The ball is just below 20 and the ground far out of reach,
    // so a hit could only be the ball.
    EXPECT_FALSE(world().raycast(Vec3(0, 30, 0), Vec3(0, -1, 0), 15).has_value());
    const float y = o->position().y;
    steps(10);
    EXPECT_FLOAT_EQ(o->position().y, y);
    o->setActive(true);
    steps(1);
    EXPECT_LT(o->position().y, y);
    // The velocity outlasts the time out of the world; the body goes on at the speed it had and
    // does not start from rest.
    EXPECT_NEAR(b->velocity().y, -1.0f, 1e-4f);
}

TEST_F(PhysicsTest, MovingOrReparentingAnObjectMovesItsBodyAndAStepMovesTheObject) {
    SceneObject* wall = object("Wall", Vec3(0, 0, 10));
    wall->add<BoxCollider>();
    steps(1);
    // Casts anew at each call, along z at x = 5. At first the wall spans x = -0.5 to 0.5 and is
    // missed; moved to x = 5, its near face is at z = 9.5.
    auto ray = [&] { return world().raycast(Vec3(5, 0, 0), Vec3(0, 0, 1), 50); };
    EXPECT_FALSE(ray());
    wall->setPosition(Vec3(5, 0, 10));
    steps(1);
    ASSERT_TRUE(ray());
    EXPECT_NEAR(ray()->distance, 9.5f, 1e-3f);
    // A child collider follows its parent, and a body its object.
    SceneObject* holder = object("Holder", Vec3(5, 0, 20));
    wall->setParent(holder, false);
    // In the holder's space, so the wall is at z = 20 - 5 = 15 and its near face at 14.5.
    wall->setLocalPosition(Vec3(0, 0, -5));
    steps(1);
    EXPECT_NEAR(ray()->distance, 14.5f, 1e-3f);
    // The step looks only at objects that moved: a parent moved twice between two
    // steps, with the child's position read in between, still moves the child's collider.
    holder->setPosition(Vec3(5, 0, 30));
    // Reading the position brings the child's place up to date between the two moves. The second
    // move still has to reach the collider: 25 - 5 - 0.5 = 19.5.
    EXPECT_NEAR(wall->position().z, 25, 1e-4f);
    holder->setPosition(Vec3(5, 0, 25));
    steps(1);
    EXPECT_NEAR(ray()->distance, 19.5f, 1e-3f);

    SceneObject* ball = object("Ball", Vec3(0, 3, 0));
    auto* b = body<SphereCollider>(ball);
    b->setUseGravity(false);
    b->setVelocity(Vec3(1, 0, 0));
    steps(10);
    // Ten steps of 0.02 s at 1 m/s.
    EXPECT_NEAR(ball->position().x, 0.2f, 1e-4f);
}

// ---- Contacts ----

TEST_F(PhysicsTest, ABallHittingTheGroundGetsTheGroundsNormalAndItsSpeedAsRelativeVelocity) {
    SceneObject* g = ground();
    probe(g);
    SceneObject* ball = object("Ball", Vec3(0, 1.5f, 0));
    auto* b = body<SphereCollider>(ball);
    b->setUseGravity(false);
    // The ball's underside starts 0.5 m above the ground's top, so at 5 m/s it arrives after about
    // 0.1 s, or five steps.
    b->setVelocity(Vec3(0, -5, 0));
    ContactProbe* p = probe(ball);
    steps(20);
    // At least two, because further calls may follow the hit within the 20 steps; the first two
    // are the ones looked at.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "Ground.begin:Ball");
    EXPECT_EQ(journal[1], "Ball.begin:Ground");
    EXPECT_NEAR(p->firstPoint.normal.y, 1.0f, 1e-3f) << "from the ground towards the ball";
    // Each side gets its own velocity relative to the other, taken from before the hit: -5 for the
    // ball and +5 for the ground. The normal likewise points towards whoever receives the call, so
    // its sign is opposite on the two sides.
    EXPECT_NEAR(p->relative.y, -5.0f, 0.05f);
    EXPECT_NEAR(p->relative.x, 0.0f, 1e-3f);
    EXPECT_NEAR(g->get<ContactProbe>()->relative.y, 5.0f, 0.05f);
    EXPECT_NEAR(g->get<ContactProbe>()->firstPoint.normal.y, -1.0f, 1e-3f);
}

TEST_F(PhysicsTest, ALastingContactBeginsOnceStaysEveryStepAndEndsWhenApart) {
    ground();
    // Starts exactly touching, with its centre one radius above the ground's top, so the contact
    // lasts for nearly all of the 100 steps. The bound of 95 leaves a few for it to begin.
    SceneObject* ball = object("Ball", Vec3(0, 1.0f, 0));
    body<SphereCollider>(ball);
    ContactProbe* p = probe(ball);
    steps(100);
    EXPECT_EQ(journal, (std::vector<std::string>{"Ball.begin:Ground"}));
    EXPECT_GE(p->stays, 95);
    // Moved out of reach without a bounce. In the two steps that follow it cannot fall back, so no
    // second begin can appear.
    ball->setPosition(Vec3(0, 5, 0));
    steps(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Ball.begin:Ground", "Ball.end:Ground"}));
}

TEST_F(PhysicsTest, ADestroyedBodyEndsItsContactAtOnce) {
    SceneObject* g = ground();
    // The probe is on the ground because the ball will be gone. The end call must still give an
    // object whose name can be read, as note() takes it by reference.
    probe(g);
    SceneObject* ball = object("Ball", Vec3(0, 1.0f, 0));
    body<SphereCollider>(ball);
    steps(5);
    ball->destroy();
    steps(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Ground.begin:Ball", "Ground.end:Ball"}));
}

// ---- Triggers ----

TEST_F(PhysicsTest, ATriggerIsEnteredAndExitedOncePerPairHoweverTheOtherLeaves) {
    // The ways in which an overlap can stop: by moving out, or by one side being destroyed,
    // deactivated or having its collider switched off.
    enum class Leave { Through, Destroy, Deactivate, DeactivateTrigger, DisableCollider };
    for (Leave how : {Leave::Through, Leave::Destroy, Leave::Deactivate, Leave::DeactivateTrigger,
                      Leave::DisableCollider}) {
        SCOPED_TRACE(static_cast<int>(how));
        // Each way starts with a scene and a journal of its own, or the entries of the round
        // before would be counted again.
        engine().createScene("Physics");
        journal.clear();
        SceneObject* zone = object("Zone", Vec3(0));
        zone->add<BoxCollider>()->setSize(Vec3(2));
        zone->get<BoxCollider>()->setTrigger(true);
        probe(zone);
        SceneObject* ball = object("Ball", Vec3(-3, 0, 0));
        auto* b = body<SphereCollider>(ball);
        b->setUseGravity(false);
        b->setVelocity(Vec3(5, 0, 0));
        probe(ball);
        // The ball goes from x = -3 to -0.5, and the zone reaches from -1 to 1. With 40 steps more
        // it gets to 3.5, clear of the far side.
        steps(25);  // 2.5 m: well inside
        ASSERT_EQ(journal, (std::vector<std::string>{"Zone.enter:Ball", "Ball.enter:Zone"}));
        switch (how) {
            case Leave::Through: break;
            case Leave::Destroy: ball->destroy(); break;
            case Leave::Deactivate: ball->setActive(false); break;
            case Leave::DeactivateTrigger: zone->setActive(false); break;
            case Leave::DisableCollider: ball->get<SphereCollider>()->setEnabled(false); break;
        }
        steps(40);
        // Skips the two enters. The ASSERT above has made sure that they are there, so begin() + 2
        // is within the journal.
        std::vector<std::string> exits(journal.begin() + 2, journal.end());
        const std::vector<std::string> both{"Zone.exit:Ball", "Ball.exit:Zone"};
        // An object that was destroyed or made inactive hears nothing more, so only the remaining
        // side is told of the exit. Switching off a collider leaves its object active, and both
        // sides hear it as if the ball had moved out.
        if (how == Leave::Through || how == Leave::DisableCollider)
            EXPECT_EQ(exits, both);
        else if (how == Leave::DeactivateTrigger)
            EXPECT_EQ(exits, (std::vector<std::string>{"Ball.exit:Zone"}));
        else
            EXPECT_EQ(exits, (std::vector<std::string>{"Zone.exit:Ball"}));
    }
}

TEST_F(PhysicsTest, ATriggerOnABodyMeetsStaticCollidersButNotItsOwnBody) {
    ground();
    SceneObject* o = object("Sensor", Vec3(0, 3, 0));
    auto* b = body<SphereCollider>(o);
    SceneObject* feet = object("Feet", Vec3(0, 2.5f, 0), o);
    auto* t = feet->add<SphereCollider>();
    // The trigger spans y = 1.7 to 3.3 and overlaps the body's own ball, 2.5 to 3.5, from the
    // start, so a body that met itself would show up at once.
    t->setRadius(0.8f);
    t->setTrigger(true);
    probe(o);
    b->setUseGravity(false);
    b->setVelocity(Vec3(0, -2, 0));
    // A fall of 1.6 m: the trigger reaches the ground after 1.2 m, while the solid ball's
    // underside stops at 0.9, above the ground's top. The ground is thus met by the trigger alone.
    steps(40);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal[0], "Sensor.enter:Ground");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Sensor.enter:Ground"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Sensor.enter:Sensor"), 0);
}

// ---- Queries ----

TEST_F(PhysicsTest, ARayFromInsideACapsuleSkipsItsCasterAndFindsTheGround) {
    ground();
    SceneObject* hero = object("Hero", Vec3(0, 1.5f, 0));
    auto* b = body<CapsuleCollider>(hero);
    b->setKinematic(true);
    steps(1);
    // Starts at the capsule's centre, y = 1.5, with the ground's top one metre below. The
    // capsule's lower end is at that same height, so the caster has to be skipped.
    auto hit = world().raycast(hero->position(), Vec3(0, -1, 0), 10, {.skip = b});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object()->name(), "Ground");
    EXPECT_NEAR(hit->distance, 1.0f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit->body, nullptr);

    auto all = world().raycastAll(Vec3(0, 5, 0), Vec3(0, -1, 0), 10);
    // One hit for each collider, the nearest first: the top of the capsule at y = 2.5, then the
    // ground at 0.5.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object()->name(), "Hero");
    EXPECT_EQ(all[1].object()->name(), "Ground");
    EXPECT_EQ(all[0].body, b);

    hero->setLayer(3);
    steps(1);
    // Every layer but 3, so the ray passes through the hero and goes on to the ground.
    auto masked = world().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, {.layerMask = ~(1u << 3)});
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked->object()->name(), "Ground");
}

TEST_F(PhysicsTest, RaysMeetBoxesSpheresAndCapsulesOnTheirSurfaces) {
    // A box 2 x 1 x 4 turned a quarter about the vertical (4 m along x, 2 m along z),
    // a ball of radius 0.5 and a lying capsule (along x, 3 m long, radius 0.5).
    SceneObject* box = object("Box", Vec3(0, 0, 10));
    box->setRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
    box->add<BoxCollider>()->setSize(Vec3(2, 1, 4));
    object("Ball", Vec3(10, 0, 0))->add<engine::SphereCollider>()->setRadius(0.5f);
    auto* capsule = object("Capsule", Vec3(-10, 0, 0))->add<engine::CapsuleCollider>();
    capsule->setRadius(0.5f);
    capsule->setHeight(3);
    capsule->setDirection(0);
    steps(1);
    // Distances follow from the shapes. The box's long side is at z = 10 - 1 = 9 and its short end
    // at x = -2, 8 m from -10. The slanted ray drops 4.5 m, and its path is longer by the factor
    // sqrt(1 + 0.1²). At 0.3 off the ball's centre the surface is sqrt(0.25 - 0.09) = 0.4 before
    // it, so 5 - 0.4 = 4.6, with the normal (0.3, 0, -0.4) / 0.5. The capsule's tip is at x =
    // -11.5, 8.5 m from -20.
    struct Case {
        const char* what;
        Vec3 from, direction;
        const char* hit;  // nullptr: nothing within 20 m
        float distance;
        Vec3 normal;
    } cases[] = {
        {"box, its long side", Vec3(0, 0, 0), Vec3(0, 0, 1), "Box", 9, Vec3(0, 0, -1)},
        {"box, its short end", Vec3(-10, 0.2f, 10), Vec3(1, 0, 0), "Box", 8, Vec3(-1, 0, 0)},
        {"box, from above at a slant", Vec3(1.5f, 5, 10), glm::normalize(Vec3(0, -1, 0.1f)), "Box",
         4.5f * std::sqrt(1.01f), Vec3(0, 1, 0)},
        {"past the box's end", Vec3(2.1f, 0, 0), Vec3(0, 0, 1), nullptr, 0, Vec3(0)},
        {"from inside the box, through it", Vec3(0, 0, 10), Vec3(0, 0, 1), nullptr, 0, Vec3(0)},
        {"ball", Vec3(10, 5, 0), Vec3(0, -1, 0), "Ball", 4.5f, Vec3(0, 1, 0)},
        {"ball, off its centre", Vec3(10.3f, 0, -5), Vec3(0, 0, 1), "Ball", 4.6f, Vec3(0.6f, 0, -0.8f)},
        {"capsule, its round side", Vec3(-10.5f, 5, 0), Vec3(0, -1, 0), "Capsule", 4.5f, Vec3(0, 1, 0)},
        {"capsule, its cap", Vec3(-20, 0, 0), Vec3(1, 0, 0), "Capsule", 8.5f, Vec3(-1, 0, 0)},
        {"capsule, along beside it", Vec3(-20, 0.51f, 0), Vec3(1, 0, 0), nullptr, 0, Vec3(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = world().raycast(c.from, c.direction, 20);
        if (!c.hit) {
            // The message is worked out only when the check fails, that is when there is a hit, so
            // `hit` is not read while empty.
            EXPECT_FALSE(hit) << hit->object()->name();
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object()->name(), c.hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0, 1e-3f);
        // Holds because every direction in the table has length 1, so a distance is in metres
        // along the ray.
        EXPECT_NEAR(glm::distance(hit->point, c.from + c.direction * c.distance), 0, 1e-3f);
        auto all = world().raycastAll(c.from, c.direction, 20);
        // One entry per collider: the far side, where the ray comes out again, does not count as a
        // second hit.
        ASSERT_EQ(all.size(), 1u);
        EXPECT_NEAR(all[0].distance, c.distance, 1e-3f);
    }
}

TEST_F(PhysicsTest, SweepsAndOverlapsFindTheCollidersInTheirWay) {
    ground();
    SceneObject* box = object("Crate", Vec3(5, 1, 0));
    box->add<BoxCollider>();
    SceneObject* zone = object("Zone", Vec3(-5, 1, 0));
    zone->add<SphereCollider>()->setTrigger(true);
    steps(1);
    // The crate's near face is at x = 4.5 and the ball's radius is 0.5, so it travels 4 m. At y =
    // 1.2 its underside is at 0.7 and clears the ground. The capsule, of radius 0.3, clears it at
    // the same height and travels 4.2 m.
    auto sphere = world().sphereCast(Vec3(0, 1.2f, 0), 0.5f, Vec3(1, 0, 0), 10);
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->object()->name(), "Crate");
    EXPECT_NEAR(sphere->distance, 4.0f, 1e-2f);
    auto capsule = world().capsuleCast(Vec3(0, 1.0f, 0), Vec3(0, 2, 0), 0.3f, Vec3(1, 0, 0), 10);
    ASSERT_TRUE(capsule);
    EXPECT_NEAR(capsule->distance, 4.2f, 1e-2f);

    // Sorted by name, so that the checks do not rest on the order in which the world finds the
    // colliders.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->object().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(world().overlapSphere(Vec3(5, 1, 0), 1)), (std::vector<std::string>{"Crate", "Ground"}));
    EXPECT_EQ(names(world().overlapBox(Vec3(-5, 2, 0), Vec3(0.5f), engine::Quat(1, 0, 0, 0))),
              (std::vector<std::string>{}));
    // The box is given by its half extents and starts at y = 1.5, just where the zone's ball ends,
    // so touching is enough. Triggers are left out unless asked for, hence the empty result before
    // this.
    EXPECT_EQ(names(world().overlapBox(Vec3(-5, 2, 0), Vec3(0.5f), engine::Quat(1, 0, 0, 0), {.triggers = true})),
              (std::vector<std::string>{"Zone"}));
    // Reaches down to y = 1.4, into the crate, whose top is at 1.5, but not to the ground at 0.5.
    EXPECT_EQ(names(world().overlapCapsule(Vec3(4, 2, 0), Vec3(6, 2, 0), 0.6f)), (std::vector<std::string>{"Crate"}));
}

// ---- Meshes and scene files ----

TEST_F(PhysicsTest, ABallRestsOnATriangleMeshGround) {
    SceneObject* g = object("Road", Vec3(0));
    // A flat square at y = 0 made of two triangles. Their corners are ordered so that both normals
    // point up, towards the falling ball: (v2 - v0) x (v1 - v0) is along +Y.
    g->add<engine::MeshCollider>()->setMesh({{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2}});
    SceneObject* ball = object("Ball", Vec3(0, 3, 0));
    body<SphereCollider>(ball);
    steps(150);
    EXPECT_NEAR(ball->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, SceneFilesSetBodiesAndCollidersAndNameABadMeshFile) {
    // The same kind of square as a file; the corners in its "f" lines count from 1.
    assets.write("Meshes/ramp.obj", "v -5 0 -5\nv 5 0 -5\nv 5 0 5\nv -5 0 5\nf 1 3 2\nf 1 4 3\n");
    assets.write("Meshes/broken.obj", "v 0 0 0\nv 1 zero 0\n");
    assets.write("good.json", R"({"objects": [
        {"name": "Ramp", "components": [{"class": "MeshCollider", "mesh": "Meshes/ramp.obj"}]},
        {"name": "Crate", "tag": "Player", "layer": 4, "position": [0, 4, 0], "components": [
            {"class": "BoxCollider", "size": [1, 2, 1], "friction": 0.2},
            {"class": "Rigidbody", "mass": 3, "constraints": 56, "isKinematic": false}]}]})");
    assets.write("bad.json", R"({"objects": [
        {"name": "Ramp", "components": [{"class": "MeshCollider", "mesh": "Meshes/broken.obj"}]}]})");
    assets.write("outside.json", R"({"objects": [
        {"name": "Ramp", "components": [{"class": "MeshCollider", "mesh": "../secret.obj"}]}]})");
    // The place in this list is the index given to loadSceneNow() below.
    engine().setBuildList({"good.json", "bad.json", "outside.json"});
    ASSERT_TRUE(engine().loadSceneNow(0));
    steps(150);
    SceneObject* crate = engine().findActive("Crate");
    EXPECT_EQ(crate->layer(), 4);
    // The ramp is flat at y = 0 and the box 2 m tall, so its centre rests at 1.
    EXPECT_NEAR(crate->position().y, 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(crate->get<Rigidbody>()->mass(), 3.0f);

    EXPECT_FALSE(engine().loadSceneNow(1));
    EXPECT_TRUE(engine().log().contains(
        "bad.json: objects[0] \"Ramp\".components[0] MeshCollider: \"mesh\": expected a usable mesh file; "
        "Meshes/broken.obj: line 2: expected 3 numbers after \"v\""))
        << engine().log().lines().back().text;
    EXPECT_FALSE(engine().loadSceneNow(2));
    // Both failed loads leave the scene loaded first in place. Its name is that of its file
    // without the extension.
    EXPECT_EQ(engine().activeScene()->name(), "good");
}

}  // namespace
