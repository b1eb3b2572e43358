// 2D physics: edge lines from raw points, shapes switched off and on, bodies added
// after their shapes, contact calls, and the scene-file fields.
#include "tests/engine/CoreTestSupport.h"

#include "engine/physics2d/Body2D.h"
#include "engine/physics2d/Contact2D.h"
#include "engine/physics2d/ContactListener2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Shape2D.h"

namespace {

using coretest::CoreTest;
using engine::Body2D;
using engine::BodyType2D;
using engine::BoxShape2D;
using engine::CircleShape2D;
using engine::EdgeShape2D;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Records the contact calls its object receives as "begin:Other" and so on.
class ContactLog : public engine::Component, public engine::ContactListener2D {
public:
    // Entries stand in order of arrival. A run of stays from one object is kept as a single entry,
    // so a test can compare the whole list however many steps the contact lasted.
    std::vector<std::string> calls;
    // A copy of the latest begin. Stays and ends leave it alone, so the speed of the impact can
    // still be read after the body has come to rest.
    engine::Contact2D lastBegin;

protected:
    void onContactBegin2D(const engine::Contact2D& k) override {
        calls.push_back("begin:" + name(k));
        lastBegin = k;
    }
    void onContactStay2D(const engine::Contact2D& k) override {
        // Looks at the last entry alone: a long rest on one object gives one "stay:Ground", but
        // two objects touched in turn would each add an entry every time round.
        if (calls.empty() || calls.back() != "stay:" + name(k)) calls.push_back("stay:" + name(k));
    }
    void onContactEnd2D(const engine::Contact2D& k) override { calls.push_back("end:" + name(k)); }
    void onTriggerEnter2D(const engine::Contact2D& k) override { calls.push_back("enter:" + name(k)); }
    void onTriggerExit2D(const engine::Contact2D& k) override { calls.push_back("exit:" + name(k)); }

private:
    // `other` is null once the object on the far side is gone: the trigger test below expects a
    // destroyed ball's exit as "exit:?".
    static std::string name(const engine::Contact2D& k) { return k.other ? k.other->name() : "?"; }
};

class Physics2DTest : public CoreTest {
public:
    // The scene-file test names these components by class in its JSON, so they have to be
    // registered before a scene is loaded.
    Physics2DTest() { engine::RegisterPhysics2dClasses(engine().classes()); }

    SceneObject* make(const std::string& name, Vec2 at) {
        SceneObject* o = engine().activeScene()->createObject(name);
        o->setPosition(Vec3(at, 0));
        return o;
    }
    Body2D* ball(Vec2 at, float radius = 0.5f) {
        SceneObject* o = make("Ball", at);
        o->add<CircleShape2D>()->radius = radius;
        return o->add<Body2D>();
    }
    // Without a body it stays where it is. refresh() comes after the write to `size`, so that the
    // shape takes up the new value. At the default size the top is at y = 0.5, from which the
    // resting heights below are counted.
    BoxShape2D* ground(Vec2 size = {20, 1}) {
        auto* box = make("Ground", {0, 0})->add<BoxShape2D>();
        box->size = size;
        box->refresh();
        return box;
    }
    // Adding 0.5 before the cast rounds to the nearest frame: a quotient of 17.9999 runs 18
    // frames, where a bare cast would run 17.
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
};

// Of the eight points the exact repeats and the near repeat (-1, 0.001) count once, which leaves x
// = -3, -1, 1 and 3, and so three segments.
TEST_F(Physics2DTest, AnEdgeLineFromPointsWithRepeatsKeepsThemAllAndHoldsABall) {
    auto* line = make("Line", {0, 0})->add<EdgeShape2D>();
    // A finger held still repeats points; one moved by less than the world's slop
    // nearly repeats them.
    const std::vector<Vec2> points = {{-3, 0}, {-3, 0}, {-1, 0}, {-1, 0.001f}, {1, 0}, {1, 0}, {1, 0}, {3, 0}};
    // Set ahead of setPoints(), so that the pieces made from the points already have it. The
    // ball's centre then rests at its own radius plus this one.
    line->edgeRadius = 0.05f;
    line->setPoints(points);
    EXPECT_EQ(line->points, points) << "the component keeps the points as given";
    EXPECT_EQ(line->pieceCount(), 3u) << "one segment between each pair of distinct points";

    // Dropped onto the joint of two segments, where a broken segment would let it through.
    Body2D* b = ball({-1, 3});
    seconds(3);
    EXPECT_NEAR(b->object().position().y, 0.5f + 0.05f, 0.01f);
    EXPECT_NEAR(glm::length(b->velocity()), 0.0f, 0.01f);
}

TEST_F(Physics2DTest, AnEdgeLineWithoutTwoDistinctPointsCollidesWithNothingAndSaysSo) {
    SceneObject* o = make("Line", {0, 2});
    auto* line = o->add<EdgeShape2D>();
    // Ten equal points come down to one distinct point, which makes no segment.
    line->setPoints(std::vector<Vec2>(10, Vec2(0.5f, 0.5f)));
    auto* body = o->add<Body2D>();
    EXPECT_EQ(line->points.size(), 10u);
    EXPECT_EQ(line->pieceCount(), 0u);
    // Said once: not for the edge before it had points, nor again when the body rebuilt it.
    ASSERT_EQ(engine().log().count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(engine().log().contains("Line: EdgeShape2D has fewer than two distinct points (10 given); it collides with nothing"));
    seconds(0.5);
    EXPECT_LT(o->position().y, 1.0f) << "the body still falls";
    // With no piece to weigh, the body still has a mass of 1 rather than 0.
    EXPECT_FLOAT_EQ(body->mass(), 1.0f);
}

TEST_F(Physics2DTest, AnEdgeLineOnADynamicBodyWeighsItsStripAndFallsOntoTheGround) {
    ground();
    SceneObject* o = make("Line", {0, 0});
    auto* line = o->add<EdgeShape2D>();
    line->edgeRadius = 0.05f;
    // The points are in the object's own space: the object is at y = 0 while its line hangs at y =
    // 3. At rest the line is at 0.5 + 0.05 = 0.55, so the object ends at -2.45.
    line->setPoints({{-1, 3}, {1, 3}});
    auto* body = o->add<Body2D>();
    body->setContinuous(true);
    // The strip is 2 m long and 0.1 m wide, with a half circle of radius 0.05 at each end: 0.2 +
    // 0.00785, at a density of 1.
    EXPECT_NEAR(body->mass(), 2 * 0.05f * 2 + glm::pi<float>() * 0.05f * 0.05f, 1e-4f);
    seconds(3);
    EXPECT_NEAR(o->position().y, 0.5f + 0.05f - 3, 0.02f);
}

TEST_F(Physics2DTest, ABoxShapeDisabledThenEnabledLeavesAndRejoinsTheWorld) {
    BoxShape2D* floor = ground();  // top at y = 0.5
    floor->setEnabled(false);
    EXPECT_EQ(floor->pieceCount(), 0u);

    SceneObject* o = make("Crate", {0, 6});
    auto* box = o->add<BoxShape2D>();
    box->density = 3;
    box->size = {2, 1};
    box->refresh();
    auto* body = o->add<Body2D>();
    auto* log = o->add<ContactLog>();
    EXPECT_FLOAT_EQ(body->mass(), 6.0f) << "2 x 1 m at 3 kg per square metre";

    // This is the body's only shape, so nothing is left to weigh while it is off. The mass has to
    // be worked out again when it returns.
    box->setEnabled(false);
    EXPECT_EQ(box->pieceCount(), 0u);
    box->setEnabled(true);
    EXPECT_EQ(box->pieceCount(), 1u);
    EXPECT_FLOAT_EQ(body->mass(), 6.0f);

    seconds(0.3);
    EXPECT_LT(o->position().y, 6.0f);
    // The floor comes back beneath a crate already falling. The crate's centre then rests half its
    // height above the floor's top: 0.5 + 0.5 = 1.
    floor->setEnabled(true);
    seconds(3);
    EXPECT_NEAR(o->position().y, 1.0f, 0.02f) << "resting on the floor's top";
    ASSERT_EQ(log->calls, (std::vector<std::string>{"begin:Ground", "stay:Ground"}));
    // ASSERT leaves the test here when there are no points, so the next line never indexes an
    // empty list.
    ASSERT_FALSE(log->lastBegin.points.empty());
    EXPECT_NEAR(log->lastBegin.points[0].normal.y, 1.0f, 1e-4f) << "from the floor towards the crate";
    EXPECT_LT(log->lastBegin.relativeVelocity.y, -5.0f) << "the crate fell onto it";

    // Switching the shape off has to end the contact although neither object moved apart. The
    // ground object still exists, so the entry has its name and not "?".
    floor->setEnabled(false);
    seconds(1);
    EXPECT_EQ(log->calls.back(), "end:Ground");
    EXPECT_LT(o->position().y, -1.0f) << "falls through where the floor was";
}

TEST_F(Physics2DTest, ABodyAddedAfterItsChildShapesTakesThemAndGivesThemBackWhenItGoes) {
    ground();
    SceneObject* line = make("Line", {0, 4});
    for (float x : {-1.0f, 1.0f}) {
        // Two boxes 2 m wide, centred at x = -1 and 1, lie end to end. They sit on child objects,
        // so the body added later to the parent has to look below its own object for shapes.
        SceneObject* piece = engine().activeScene()->createObject("Collider", line);
        piece->setLocalPosition(Vec3(x, 0, 0));
        auto* box = piece->add<BoxShape2D>();
        box->size = {2, 0.1f};
        box->refresh();
        EXPECT_EQ(box->attachedBody(), nullptr);
    }
    seconds(0.5);
    EXPECT_FLOAT_EQ(line->position().y, 4.0f) << "shapes without a body stay put";

    auto* body = line->add<Body2D>();
    EXPECT_EQ(line->child(0)->get<BoxShape2D>()->attachedBody(), body);
    EXPECT_EQ(line->child(1)->get<BoxShape2D>()->attachedBody(), body);
    // Each box has an area of 2 x 0.1 = 0.2, so both together weigh 0.4 at a density of 1.
    EXPECT_NEAR(body->mass(), 2 * 2 * 0.1f, 1e-4f);
    seconds(3);
    EXPECT_NEAR(line->position().y, 0.5f + 0.05f, 0.02f) << "the line fell as one body onto the ground";
    EXPECT_NEAR(line->child(1)->position().x, 1.0f, 0.02f);

    SceneObject::destroyComponent(body);
    // A frame is run before looking. The shape then has no body but keeps its piece, so it is
    // still in the world by itself.
    frames(1);
    EXPECT_EQ(line->child(0)->get<BoxShape2D>()->attachedBody(), nullptr);
    EXPECT_EQ(line->child(0)->get<BoxShape2D>()->pieceCount(), 1u);
}

TEST_F(Physics2DTest, ATriggerEntersAndExitsOncePerBodyAlsoWhenTheOtherIsDestroyed) {
    SceneObject* zone = make("Zone", {0, 0});
    // The boxes meet at x = 0, where the ball comes down, so it overlaps both; counting per shape
    // would log two enters.
    for (float x : {-0.5f, 0.5f}) {  // two shapes of one body
        auto* box = zone->add<BoxShape2D>();
        box->size = {1, 1};
        box->offset = {x, 0};
        box->isTrigger = true;
        box->refresh();
    }
    zone->add<Body2D>()->setBodyType(BodyType2D::Kinematic);
    auto* log = zone->add<ContactLog>();
    Body2D* b = ball({0, 2}, 0.5f);
    b->setGravityScale(0);
    // With gravity off the speed stays at 2 m/s: after one second the ball is at y = 0, still
    // inside the zone, so no exit is due yet.
    b->setVelocity({0, -2});
    seconds(1);
    EXPECT_EQ(log->calls, std::vector<std::string>{"enter:Ball"});
    b->object().destroy();
    frames(2);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:Ball", "exit:?"}));
}

TEST_F(Physics2DTest, SceneFilesSetTheFieldsAndNameABadBodyType) {
    addScene("scenes/s.json", R"({"objects": [
      {"name": "Stone", "position": [0, 5, 0], "components": [
        {"class": "CircleShape2D", "radius": 0.25, "density": 2, "bounciness": 0.5},
        {"class": "Body2D", "bodyType": "kinematic", "gravityScale": 0, "continuous": true}]},
      {"name": "Path", "components": [{"class": "EdgeShape2D", "points": [[0, 0], [1, 1]], "edgeRadius": 0.05}]}]})");
    ASSERT_NE(engine().loadSceneNow(0), nullptr) << ::testing::PrintToString(errors());
    auto* stone = engine().findActive("Stone")->get<Body2D>();
    EXPECT_EQ(stone->bodyType, BodyType2D::Kinematic);
    EXPECT_TRUE(stone->continuous);
    EXPECT_FLOAT_EQ(engine().findActive("Stone")->get<CircleShape2D>()->radius, 0.25f);
    EXPECT_EQ(engine().findActive("Path")->get<EdgeShape2D>()->pieceCount(), 1u);
    seconds(0.5);
    EXPECT_FLOAT_EQ(stone->object().position().y, 5.0f) << "a kinematic body is not pulled down";

    // A value outside the list refuses the whole scene. The error leads to the spot by file,
    // object index and name, component index and class, then field.
    addScene("scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"class": "Body2D", "bodyType": "heavy"}]}]})");
    EXPECT_EQ(engine().loadSceneNow(1), nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{"scenes/bad.json: objects[0] \"A\".components[0] Body2D: \"bodyType\": "
                                                 "expected one of \"dynamic\", \"kinematic\", \"static\""});
}

}  // namespace
