// Characters moved through the 3D physics world by sweep and slide: standing on and
// walking over floors, sliding along walls and other characters, slopes, layers,
// and the bodies that cannot be moved so.
#include "tests/engine/TempAssets.h"

#include "engine/core/Engine.h"
#include "engine/physics/CharacterMove.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/QueryHits.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::CharacterMoveResult;
using engine::Rigidbody;
using engine::SceneObject;
using engine::Vec3;

// Read from a default CharacterMove, so the expected positions follow the default gap if it
// changes. A capsule resting on the floor has its centre at 0.9 + kSkin: half of its 1.8 m height
// plus the gap the sweep leaves.
constexpr float kSkin = engine::CharacterMove{}.skin;

// Gives each test an engine with one active scene holding the ground. The helpers build objects in
// whichever scene is active at the time of the call, and the tests then move a character through
// world().
class CharacterMoveTest : public ::testing::Test {
public:
    CharacterMoveTest() : engine_(assets.dir()) {
        engine_.log().setStderr(false);
        engine::RegisterPhysicsClasses(engine_.classes());
        engine_.createScene("Characters");
        // A 40 x 2 x 40 m floor whose top is at y = 0.
        SceneObject* g = object("Ground", Vec3(0, -1, 0));
        g->add<BoxCollider>()->setSize(Vec3(40, 2, 40));
    }

    // Looked up through the active scene on each call rather than kept, so it follows a test that
    // creates another scene.
    engine::PhysicsWorld& world() { return engine_.service<engine::Physics>().world(*engine_.activeScene()); }
    SceneObject* object(const std::string& name, Vec3 at) {
        SceneObject* o = engine_.activeScene()->createObject(name);
        o->setPosition(at);
        return o;
    }
    // A kinematic capsule of radius 0.4 and 1.8 m, its centre at `at`.
    Rigidbody* character(const std::string& name, Vec3 at) {
        SceneObject* o = object(name, at);
        auto* c = o->add<CapsuleCollider>();
        c->setRadius(0.4f);
        c->setHeight(1.8f);
        auto* b = o->add<Rigidbody>();
        // moveCharacter turns down a dynamic body, as the last test shows, so the helper has to
        // make it kinematic before any move.
        b->setKinematic(true);
        return b;
    }
    // The default rotation is the identity, with w written first.
    SceneObject* box(const std::string& name, Vec3 at, Vec3 size, engine::Quat rot = engine::Quat(1, 0, 0, 0)) {
        SceneObject* o = object(name, at);
        o->setRotation(rot);
        o->add<BoxCollider>()->setSize(size);
        return o;
    }
    // The newest error in the log, found by walking the lines backwards; an empty text when there
    // is none.
    std::string lastError() {
        for (auto it = engine_.log().lines().rbegin(); it != engine_.log().lines().rend(); ++it)
            if (it->level == engine::LogLevel::Error) return it->text;
        return "";
    }

    // Declared before engine_, which is built from assets.dir(): members are initialised in the
    // order of declaration and destroyed in reverse, so the folder outlives the engine.
    coretest::TempAssets assets;

protected:
    engine::Engine engine_;
};

TEST_F(CharacterMoveTest, AFallingCharacterStopsJustAboveTheFloorAndThenWalksLevelOverIt) {
    Rigidbody* hero = character("Hero", Vec3(0, 1.0f, 0));
    // The feet start 0.1 m above the floor (1.0 - 0.9), so a move of 0.5 m down has to be cut
    // short by the sweep.
    CharacterMoveResult fall = world().moveCharacter(*hero, Vec3(0, -0.5f, 0));
    EXPECT_TRUE(fall.grounded);
    EXPECT_EQ(fall.hits, 1);
    EXPECT_EQ(&fall.lastHit->object(), engine_.activeScene()->findActive("Ground"));
    EXPECT_NEAR(fall.position.y, 0.9f + kSkin, 1e-3f);
    EXPECT_NEAR(fall.groundNormal.y, 1.0f, 1e-4f);

    // Walking with a little gravity in it, as a character does every step: the
    // slide along the floor keeps the whole level motion.
    Vec3 at = fall.position;
    for (int i = 0; i < 50; ++i) {
        // The 50 steps ask for 50 * 0.07 = 3.5 m along x and 0.2 m down. The floor has to take
        // away all of the second and none of the first.
        CharacterMoveResult step = world().moveCharacter(*hero, Vec3(0.07f, -0.004f, 0.0f));
        EXPECT_TRUE(step.grounded) << "step " << i;
        at = step.position;
    }
    EXPECT_NEAR(at.x, 3.5f, 1e-3f);
    EXPECT_NEAR(at.y, 0.9f + kSkin, 1e-3f);
    // Compared exactly: the position in the result is the one written to the object, not a rounded
    // or delayed copy.
    EXPECT_EQ(hero->object().position(), at);

    // Nothing under it: it moves the whole way and is not grounded.
    CharacterMoveResult up = world().moveCharacter(*hero, Vec3(0, 1, 0));
    EXPECT_FALSE(up.grounded);
    EXPECT_EQ(up.hits, 0);
    EXPECT_NEAR(up.moved.y, 1.0f, 1e-5f);
}

TEST_F(CharacterMoveTest, AWallStopsTheMotionIntoItAndTheRestSlidesAlongIt) {
    box("Wall", Vec3(2, 1.5f, 0), Vec3(1, 3, 20));  // its face at x = 1.5
    Rigidbody* hero = character("Hero", Vec3(0, 0.9f + kSkin, 0));
    // The radius of 0.4 meets the face at 1.5 with the centre near x = 1.1, less the skin. What is
    // left of x is dropped, while z still reaches 2. The motion has no downward part, so the floor
    // a skin below is not hit: the wall is the one hit and grounded stays false.
    CharacterMoveResult r = world().moveCharacter(*hero, Vec3(3, 0, 2));
    EXPECT_EQ(r.hits, 1);
    EXPECT_FALSE(r.grounded);
    EXPECT_NEAR(r.position.x, 1.5f - 0.4f - kSkin, 2e-3f);
    EXPECT_NEAR(r.position.z, 2.0f, 1e-3f) << "the part along the wall is kept";
    EXPECT_NEAR(r.position.y, 0.9f + kSkin, 1e-4f);

    // Straight into it: no further.
    CharacterMoveResult again = world().moveCharacter(*hero, Vec3(1, 0, 0));
    EXPECT_NEAR(again.position.x, r.position.x, 2e-3f);
}

TEST_F(CharacterMoveTest, ACharacterSlidesRoundAnotherWithoutClimbingIt) {
    // Set 0.3 m off the hero's line, so the contact normal has a sideways part. Met dead centre,
    // the motion would run straight against the normal and leave nothing to slide.
    Rigidbody* other = character("Other", Vec3(2, 0.9f + kSkin, 0.3f));
    Rigidbody* hero = character("Hero", Vec3(0, 0.9f + kSkin, 0));
    Vec3 at = hero->object().position();
    int touched = 0;
    // Unhindered, 60 steps of 0.07 would cover 4.2 m; the check for x beyond 3 leaves room for
    // what the detour costs.
    for (int i = 0; i < 60; ++i) {
        CharacterMoveResult r = world().moveCharacter(*hero, Vec3(0.07f, -0.004f, 0));
        touched += r.moved.x < 0.069f;  // part of the step went into the slide
        at = r.position;
        // Never inside the other one.
        const Vec3 apart = at - other->object().position();
        // Both capsules stand upright at the same height, so the level distance between their
        // centres decides: 0.8 is the sum of the two radii, with a millimetre of tolerance.
        EXPECT_GE(std::hypot(apart.x, apart.z), 0.8f - 1e-3f) << "step " << i;
    }
    EXPECT_GT(touched, 0);
    EXPECT_NEAR(at.y, 0.9f + kSkin, 2e-3f) << "the slide stays level";
    EXPECT_GE(at.y, 0.9f) << "and above the floor";
    EXPECT_LT(at.z, -0.1f) << "pushed aside, away from the other's centre";
    EXPECT_GT(at.x, 3.0f) << "and past it";
}

TEST_F(CharacterMoveTest, ACharacterLeftCloserThanTheSkinToAnotherStillSlidesAlongIt) {
    // The other stepped up to within a millimetre, a little ahead and to the side
    // (its move came after this one's), as happens when two walk into each other;
    // far from the origin, where single precision makes the sweep's normal waver.
    const Vec3 place(-44.4294f, 0, 84.8922f);
    // The fixture's ground ends 20 m from the origin, so this place needs a floor of its own.
    box("Floor", place + Vec3(0, -1, 0), Vec3(10, 2, 10));
    // The level distance is hypot(0.2115, 0.7724), about 0.8008, which leaves some 0.8 mm between
    // two capsules of radius 0.4.
    Rigidbody* other = character("Other", place + Vec3(-0.2115f, 0.902f, 0.7724f));
    Rigidbody* hero = character("Hero", place + Vec3(0, 0.901f, 0));
    engine_.frame(0.02);
    const Vec3 start = hero->object().position();
    Vec3 at = start;
    for (int i = 0; i < 10; ++i) at = world().moveCharacter(*hero, Vec3(-0.00034f, -0.004f, 0.07f)).position;
    // The ten steps ask for about 0.7 m. A character caught on the other would stay near its
    // start, so 0.2 m is enough to tell the two apart.
    EXPECT_GT(glm::length(at - start), 0.2f) << "it slid on round the other";
    const Vec3 apart = at - other->object().position();
    EXPECT_GE(std::hypot(apart.x, apart.z), 0.8f);
}

TEST_F(CharacterMoveTest, AMoveSeesCharactersMovedBeforeItInTheSameStep) {
    Rigidbody* first = character("First", Vec3(0, 0.9f + kSkin, 5));
    Rigidbody* second = character("Second", Vec3(2, 0.9f + kSkin, 0));
    engine_.frame(0.02);
    // First steps into the path of second; no world step between the two moves.
    world().moveCharacter(*first, Vec3(0, 0, -5));
    // With nothing in the way this would end at x = -1. It stops at 0.8 + kSkin, two radii and the
    // gap from the first one's new place at x = 0, so the sweep must already see that place.
    CharacterMoveResult r = world().moveCharacter(*second, Vec3(-3, 0, 0));
    EXPECT_EQ(&r.lastHit->object(), &first->object());
    EXPECT_NEAR(r.position.x, 0.8f + kSkin, 2e-3f);
}

TEST_F(CharacterMoveTest, TheStepGivesAMovedCharacterTheVelocityOfItsMoveAndSeesItWhereverItIsPut) {
    Rigidbody* hero = character("Hero", Vec3(0, 0.9f + kSkin, 0));
    engine_.frame(0.02);
    // Moved 0.1 m in one 0.02 s step: 5 m/s, and no turn.
    world().moveCharacter(*hero, Vec3(0.1f, 0, 0));
    engine_.frame(0.02);
    EXPECT_NEAR(hero->velocity().x, 5.0f, 1e-3f);
    EXPECT_EQ(hero->angularVelocity(), Vec3(0));
    // Turned a quarter about the vertical in a step: the turn's angular velocity.
    hero->object().setRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
    engine_.frame(0.02);
    EXPECT_NEAR(hero->angularVelocity().y, glm::radians(90.0f) / 0.02f, 0.5f);
    // Put somewhere else after a move: queries find it there, not where it was.
    world().moveCharacter(*hero, Vec3(0.1f, 0, 0));
    hero->object().setPosition(Vec3(10, 0.9f + kSkin, 10));
    engine_.frame(0.02);
    const auto down = world().raycast(Vec3(10, 5, 10), Vec3(0, -1, 0), 10);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(&down->collider->object(), &hero->object());
    EXPECT_FALSE(world().raycast(Vec3(0.2f, 5, 0), Vec3(0, -1, 0), 3).has_value());
}

TEST_F(CharacterMoveTest, WhatACharacterGatheredAroundItselfStillSeesWhatMovesIntoItsWay) {
    Rigidbody* hero = character("Hero", Vec3(0, 0.9f + kSkin, 0));
    SceneObject* wall = box("Wall", Vec3(0, 1, 30), Vec3(0.2f, 2, 4));
    Rigidbody* other = character("Other", Vec3(0, 0.9f + kSkin, -30));
    for (int i = 0; i < 3; ++i) {
        world().moveCharacter(*hero, Vec3(0.01f, 0, 0));
        engine_.frame(0.02);
    }
    // A wall put in its way between two steps stops it.
    wall->setPosition(Vec3(0.6f, 1, 0));
    engine_.frame(0.02);
    CharacterMoveResult r = world().moveCharacter(*hero, Vec3(0.2f, 0, 0));
    ASSERT_NE(r.lastHit, nullptr);
    EXPECT_EQ(&r.lastHit->object(), wall);
    EXPECT_NEAR(r.position.x, 0.6f - 0.1f - 0.4f - kSkin, 2e-3f);
    // So does a character that walks into it.
    world().moveCharacter(*other, Vec3(-0.6f, 0, 29.99f));
    r = world().moveCharacter(*hero, Vec3(-0.5f, 0, 0));
    ASSERT_NE(r.lastHit, nullptr);
    EXPECT_EQ(&r.lastHit->object(), &other->object());
}

TEST_F(CharacterMoveTest, SlopesUpToTheLimitAreFloorsAndSteeperOnesAreWalls) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case c : {Case{30, true}, Case{60, false}}) {
        SCOPED_TRACE(c.degrees);
        // Each case gets a new scene, so the ramp of the case before is not in the way. The
        // constructor's ground belongs to the earlier scene and has to be built again.
        engine_.createScene("Characters");
        object("Ground", Vec3(0, -1, 0))->add<BoxCollider>()->setSize(Vec3(40, 2, 40));
        // A ramp rising towards +x, its foot at x = 1.
        const float a = glm::radians(c.degrees);
        const Vec3 half(5, 0.5f, 5);
        // Places the lower end of the ramp's top face at (1, 0). That edge is (-5, 0.5) from the
        // centre before the turn, and the centre is the foot minus this offset turned by a. For 30
        // degrees it comes to about (5.58, 2.07).
        const Vec3 centre(1 + half.x * std::cos(a) + half.y * std::sin(a), half.x * std::sin(a) - half.y * std::cos(a), 0);
        box("Ramp", centre, half * 2.0f, glm::angleAxis(a, Vec3(0, 0, 1)));
        Rigidbody* hero = character("Hero", Vec3(0, 0.9f + kSkin, 0));
        engine_.frame(0.02);
        Vec3 at(0);
        bool onRamp = false;
        for (int i = 0; i < 40; ++i) {
            CharacterMoveResult r = world().moveCharacter(*hero, Vec3(0.07f, -0.004f, 0));
            // The level floor also counts as grounded, with a normal of y = 1. The 30 degree ramp
            // has cos 30, about 0.87, so the 0.99 limit separates them.
            onRamp = onRamp || (r.grounded && r.groundNormal.y < 0.99f);
            at = r.position;
        }
        if (c.climbs) {
            EXPECT_TRUE(onRamp);
            EXPECT_GT(at.y, 1.2f);
        } else {
            // The steep ramp may stop the character but must not carry it: it stays at floor
            // height and short of the foot at x = 1.
            EXPECT_FALSE(onRamp);
            EXPECT_LT(at.y, 0.95f);
            EXPECT_LT(at.x, 1.0f);
        }
    }
}

TEST_F(CharacterMoveTest, LayersThatDoNotCollideAreWalkedThrough) {
    SceneObject* wall = box("Wall", Vec3(2, 1.5f, 0), Vec3(1, 3, 20));
    Rigidbody* hero = character("Hero", Vec3(0, 0.9f + kSkin, 0));
    wall->setLayer(4);
    hero->object().setLayer(5);
    world().setLayersCollide(4, 5, false);
    engine_.frame(0.02);
    // The wall fills x = 1.5 to 2.5, so arriving at 4 means having passed right through it.
    EXPECT_NEAR(world().moveCharacter(*hero, Vec3(4, 0, 0)).position.x, 4.0f, 1e-4f);
    world().setLayersCollide(4, 5, true);
    engine::CharacterMove ignoreFour;
    // Clears the bit of the wall's layer and leaves the others set. The two layers collide again
    // by now, so the mask alone lets the character back through.
    ignoreFour.layerMask = ~(1u << 4);
    EXPECT_NEAR(world().moveCharacter(*hero, Vec3(-4, 0, 0), ignoreFour).position.x, 0.0f, 1e-4f);
    // The same pair of layers with the default settings: the wall stops it near x = 1.1, which
    // shows that the mask held for one call only.
    EXPECT_LT(world().moveCharacter(*hero, Vec3(4, 0, 0)).position.x, 1.2f);
}

TEST_F(CharacterMoveTest, ABodyThatCannotBeMovedSoStaysAndIsNamedInTheLog) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*spoil)(Rigidbody&);
    };
    const Case cases[] = {
        {"dynamic", [](Rigidbody& b) { b.setKinematic(false); }},
        {"out of the world", [](Rigidbody& b) { b.object().setActive(false); }},
        {"two colliders", [](Rigidbody& b) { b.object().add<BoxCollider>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rigidbody* hero = character(std::string("Hero ") + c.what, Vec3(0, 3, 0));
        c.spoil(*hero);
        // Leaves only what this move logs, so an error of an earlier case cannot satisfy the
        // check.
        engine_.log().clearLines();
        CharacterMoveResult r = world().moveCharacter(*hero, Vec3(1, 0, 0));
        EXPECT_EQ(r.position, Vec3(0, 3, 0));
        EXPECT_EQ(hero->object().position(), Vec3(0, 3, 0));
        EXPECT_NE(lastError().find(std::string("Hero ") + c.what), std::string::npos) << lastError();
        // Frees the spot, as the next character is created at the same place.
        hero->object().destroy();
    }
    // A body that could be moved, so the refusal below comes from the motion alone: a NaN in it
    // must not reach the position.
    Rigidbody* hero = character("Hero", Vec3(0, 3, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(world().moveCharacter(*hero, Vec3(nan, 0, 0)).position, Vec3(0, 3, 0));
    EXPECT_NE(lastError().find("not finite"), std::string::npos);
}

}  // namespace

namespace {

// Casts against a standing capsule of radius 0.4 and 1.8 m (cap centres at y = 0.4
// and 1.4) on the floor: a sphere meets its side, its rounded top, or glances off
// its side, at the distances the geometry gives.
TEST_F(CharacterMoveTest, SweepsMeetAStandingCapsuleWhereTheGeometrySays) {
    character("Post", Vec3(0, 0.9f, 0));
    engine_.frame(0.02);
    struct Case {
        const char* what;
        Vec3 from, direction;
        float radius;
        float distance;  // negative: no hit
    } cases[] = {
        {"head on, at the side", Vec3(-5, 1, 0), Vec3(1, 0, 0), 0.2f, 5 - 0.6f},
        {"down onto the top", Vec3(0, 5, 0), Vec3(0, -1, 0), 0.3f, 5 - 1.4f - 0.7f},
        {"glancing, 0.5 m to the side", Vec3(-5, 1, 0.5f), Vec3(1, 0, 0), 0.2f,
         5 - std::sqrt(0.6f * 0.6f - 0.5f * 0.5f)},
        {"passing 0.7 m to the side", Vec3(-5, 1, 0.7f), Vec3(1, 0, 0), 0.2f, -1},
        {"away from it", Vec3(-5, 1, 0), Vec3(-1, 0, 0), 0.2f, -1},
    };
    engine::QueryFilter filter;
    filter.layerMask = ~0u;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ground is left out: only the post is in the way.
        auto hit = world().sphereCast(c.from, c.radius, c.direction, 10, filter);
        if (hit && hit->object()->name() == "Ground") hit.reset();
        if (c.distance < 0) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object()->name(), "Post");
        EXPECT_NEAR(hit->distance, c.distance, 2e-3f);
    }
}

TEST_F(CharacterMoveTest, TwoCharactersPressedTogetherCanPartButNotGoFurtherIn) {
    // Closer than their radii allow (pushed there by an outside move).
    Rigidbody* other = character("Other", Vec3(0.7f, 0.9f + kSkin, 0));
    Rigidbody* hero = character("Hero", Vec3(0, 0.9f + kSkin, 0));
    engine_.frame(0.02);
    CharacterMoveResult in = world().moveCharacter(*hero, Vec3(0.1f, 0, 0));
    EXPECT_LT(in.moved.x, 1e-3f) << "no further into the other";
    CharacterMoveResult out = world().moveCharacter(*hero, Vec3(-0.1f, 0, 0));
    EXPECT_NEAR(out.moved.x, -0.1f, 1e-4f) << "free to part";
    EXPECT_EQ(other->object().position().x, 0.7f);
}

// Sweeps against a triangle mesh are solved in closed form, triangle by triangle: they
// must meet the mesh where Bullet's own cast says (which stops up to 1 mm short of the
// contact), whether they hit it, graze it 2 mm above it, rise off it or miss it.
TEST_F(CharacterMoveTest, SweepsOverATriangleMeshMeetItWhereBulletsOwnCastDoes) {
    // A bumpy 4 x 4 m grid of 0.5 m cells, 5 m up (clear of the floor), on its own layer.
    engine::TriangleMesh mesh;
    auto height = [](int i, int j) { return 5 + 0.15f * std::sin(1.7f * i + 0.4f) * std::cos(1.1f * j) + 0.02f * ((i * 7 + j * 3) % 5); };
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) mesh.vertices.push_back(Vec3(0.5f * i - 2, height(i, j), 0.5f * j - 2));
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const int a = i * 9 + j, b = a + 9;
            mesh.indices.insert(mesh.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    SceneObject* bumps = object("Bumps", Vec3(0));
    bumps->setLayer(3);
    bumps->add<engine::MeshCollider>()->setMesh(mesh);
    engine_.frame(0.02);

    // Bullet's own cast against the same triangles, as the reference.
    std::vector<btVector3> vertices;
    for (Vec3 v : mesh.vertices) vertices.emplace_back(v.x, v.y, v.z);
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh.indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh.indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    part.m_vertexStride = sizeof(btVector3);
    btTriangleIndexVertexArray array;
    array.addIndexedMesh(part, PHY_INTEGER);
    btBvhTriangleMeshShape reference(&array, true);
    btCollisionObject referenceObject;
    referenceObject.setCollisionShape(&reference);

    engine::QueryFilter filter;
    filter.layerMask = 1u << 3;
    int hits = 0, misses = 0, otherTriangle = 0;
    for (int k = 0; k < 60; ++k) {
        const float x = -1.6f + 0.37f * static_cast<float>(k % 9), z = -1.5f + 0.41f * static_cast<float>(k / 9);
        const float r = k % 2 ? 0.3f : 0.45f;
        const float ground = 5.3f;  // above every bump
        const struct {
            const char* what;
            Vec3 from, direction;
            float distance;
        } sweeps[] = {
            {"down onto it", Vec3(x, ground + r + 1, z), Vec3(0, -1, 0), 3},
            {"down at a slant", Vec3(x, ground + r + 0.5f, z), glm::normalize(Vec3(0.6f, -1, 0.3f)), 2},
            {"level, low", Vec3(x, 5 + r + 0.002f, z), glm::normalize(Vec3(1, 0, 0.5f)), 0.6f},
            {"up off it", Vec3(x, 5.2f + r, z), Vec3(0, 1, 0), 1},
        };
        for (const auto& sw : sweeps) {
            SCOPED_TRACE(::testing::Message() << sw.what << " from " << sw.from.x << ", " << sw.from.y << ", " << sw.from.z
                                              << " radius " << r);
            const std::optional<engine::RaycastHit> hit = world().sphereCast(sw.from, r, sw.direction, sw.distance, filter);
            btSphereShape sphere(r);
            btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
            from.setOrigin(btVector3(sw.from.x, sw.from.y, sw.from.z));
            // The same end as the query's, to the last bit.
            const Vec3 step = sw.direction / glm::length(sw.direction) * sw.distance;
            to.setOrigin(from.getOrigin() + btVector3(step.x, step.y, step.z));
            engine::SweepHit want(filter);
            btCollisionWorld::objectQuerySingle(&sphere, from, to, &referenceObject, &reference,
                                                btTransform::getIdentity(), want, 0);
            ASSERT_EQ(hit.has_value(), want.co != nullptr);
            if (!hit) {
                ++misses;
                continue;
            }
            ++hits;
            const float stop = want.m_closestHitFraction * sw.distance;
            const float closing = -glm::dot(hit->normal, glm::normalize(sw.direction));
            EXPECT_GE(hit->distance, stop - 1e-5f);
            EXPECT_LE((hit->distance - stop) * closing, 0.00101f);
            // Where a second triangle comes within Bullet's millimetre the two casts
            // may name different ones; else the normals agree.
            EXPECT_GE(closing, 0) << "the normal faces the motion";
            if (glm::dot(hit->normal, Vec3(want.normal.x(), want.normal.y(), want.normal.z())) < 0.999f) ++otherTriangle;
        }
    }
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 30);
    EXPECT_LE(otherTriangle, hits / 20);
}

// An endless plane is met in closed form too: where Bullet's own cast meets it (up to
// the 1 mm it stops short by), by spheres and capsules at a slant; under it is inside.
TEST_F(CharacterMoveTest, SweepsMeetAPlaneWhereBulletsOwnCastDoes) {
    SceneObject* plane = object("Plane", Vec3(0, 3, 0));
    plane->setRotation(glm::angleAxis(glm::radians(20.0f), glm::normalize(Vec3(1, 0, 0.4f))));
    plane->setLayer(4);
    plane->add<engine::PlaneCollider>();
    engine_.frame(0.02);
    btStaticPlaneShape reference(btVector3(0, 1, 0), 0);
    btCollisionObject referenceObject;
    referenceObject.setCollisionShape(&reference);
    const engine::Quat q = plane->rotation();
    btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), btVector3(0, 3, 0));
    referenceObject.setWorldTransform(pose);

    engine::QueryFilter filter;
    filter.layerMask = 1u << 4;
    const struct {
        const char* what;
        Vec3 from, to;  // the capsule's ends; a sphere where they are the same
        Vec3 direction;
        float distance;
        bool hits;
    } cases[] = {
        {"a sphere dropped onto it", Vec3(1, 6, 0), Vec3(1, 6, 0), Vec3(0, -1, 0), 5, true},
        {"a standing capsule walking into its slope", Vec3(-3, 3.5f, 1), Vec3(-3, 4.5f, 1), glm::normalize(Vec3(1, -0.2f, 0.3f)), 6, true},
        {"a lying capsule under it, rising (it is solid below)", Vec3(0, 0, -1), Vec3(0, 0.3f, 1), Vec3(0, 1, 0), 4, false},
        {"a lying capsule under it, sinking", Vec3(0, 0, -1), Vec3(0, 0.3f, 1), Vec3(0.3f, -0.9539f, 0), 4, true},
        {"a sphere stopping short", Vec3(1, 6, 0), Vec3(1, 6, 0), Vec3(0, -1, 0), 1, false},
        {"a sphere moving away", Vec3(1, 6, 0), Vec3(1, 6, 0), glm::normalize(Vec3(0.2f, 1, 0)), 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const float r = 0.35f;
        std::optional<engine::RaycastHit> hit;
        std::unique_ptr<btConvexShape> shape;
        btTransform from = btTransform::getIdentity();
        if (c.from == c.to) {
            hit = world().sphereCast(c.from, r, c.direction, c.distance, filter);
            shape = std::make_unique<btSphereShape>(r);
            from.setOrigin(btVector3(c.from.x, c.from.y, c.from.z));
        } else {
            hit = world().capsuleCast(c.from, c.to, r, c.direction, c.distance, filter);
            const Vec3 axis = glm::normalize(c.to - c.from), mid = (c.from + c.to) * 0.5f;
            shape = std::make_unique<btCapsuleShape>(r, glm::length(c.to - c.from));
            from.setRotation(shortestArcQuat(btVector3(0, 1, 0), btVector3(axis.x, axis.y, axis.z)));
            from.setOrigin(btVector3(mid.x, mid.y, mid.z));
        }
        btTransform to = from;
        const Vec3 step = c.direction * c.distance;
        to.setOrigin(from.getOrigin() + btVector3(step.x, step.y, step.z));
        engine::SweepHit want(filter);
        btCollisionWorld::objectQuerySingle(shape.get(), from, to, &referenceObject, &reference, pose, want, 0);
        ASSERT_EQ(want.co != nullptr, c.hits) << "the table disagrees with Bullet";
        ASSERT_EQ(hit.has_value(), c.hits);
        if (!hit) continue;
        const float stop = want.m_closestHitFraction * c.distance;
        const float closing = -glm::dot(hit->normal, c.direction);
        EXPECT_GE(hit->distance, stop - 1e-5f);
        EXPECT_LE((hit->distance - stop) * closing, 0.00101f);
        EXPECT_GT(glm::dot(hit->normal, Vec3(want.normal.x(), want.normal.y(), want.normal.z())), 0.9999f);
        const Vec3 up = q * Vec3(0, 1, 0);
        EXPECT_NEAR(glm::dot(hit->point - Vec3(0, 3, 0), up), 0, 1e-4f) << "the point is on the plane";
    }
}

}  // namespace
