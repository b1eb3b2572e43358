/*
 * Plays mouse strokes into two line-drawing tools and checks the scene objects and physics shapes
 * that come out. The fixture turns world positions into pixels and feeds them as mouse input,
 * running frames between events so that the tools sample the pointer as they would in play.
 * DrawLine2 records a point per held frame and builds one edge on a falling body; DrawLine skips
 * points already in the stroke and builds a box per segment. Balls dropped on finished strokes
 * show that the shapes really collide. The last tests cover presses that never belonged to the
 * tool.
 */
#include "sandbox/DrawLine.h"
#include "sandbox/DrawLine2.h"
#include "tests/sandbox/SandboxTestSupport.h"

#include "engine/physics2d/Body2D.h"
#include "engine/physics2d/Shape2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/json/Json.h"
#include "engine/ui/Ui.h"

#include <cmath>
#include <vector>

namespace {

using engine::Vec2;
using engine::Vec3;

// An orthographic camera 10 m high over the plane z = 0, and a static floor whose
// top is at y = -3.
struct Drawing : sandboxtest::SandboxTest {
    Drawing() {
        engine::SceneObject* cam = scene->createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->setPosition({0, 0, -10});
        camera = cam->add<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        engine::SceneObject* floor = scene->createObject("Floor");
        // The box is 1 m high and centred at -3.5, so its top is at -3.5 + 0.5 = -3. Resting
        // heights in the tests are worked out from that value.
        floor->setPosition({0, -3.5f, 0});
        floor->add<engine::BoxShape2D>()->size = {40, 1};
        floor->get<engine::BoxShape2D>()->refresh();
    }
    // Input is fed in screen pixels while the tests think in metres on the plane z = 0, so
    // positions pass through the camera here.
    Vec2 pixel(Vec2 world) const { return Vec2(camera->worldToScreenPoint(Vec3(world, 0))); }
    // Runs a frame after feeding the button, so the tools see the press at this position before a
    // later move replaces it. That frame already gives the stroke its first point.
    void press(Vec2 world) {
        e.input().feedMouseButton(true, pixel(world));
        frames();
    }
    void moveTo(Vec2 world, int holdFrames = 1) {
        e.input().feedMouseMove(pixel(world));
        frames(holdFrames);
    }
    void release() {
        // Releases where the pointer already is, so letting go adds no movement to the stroke.
        e.input().feedMouseButton(false, e.input().mousePosition());
        frames();
    }
    // A stroke through `points`, one frame each, released after the last.
    void stroke(const std::vector<Vec2>& points) {
        press(points.front());
        for (size_t i = 1; i < points.size(); ++i) moveTo(points[i]);
        release();
    }
    engine::SceneObject* dropBall(Vec2 at, float radius = 0.25f) {
        engine::SceneObject* ball = scene->createObject("Ball");
        ball->setPosition(Vec3(at, 0));
        ball->add<engine::CircleShape2D>()->radius = radius;
        ball->get<engine::CircleShape2D>()->refresh();
        ball->add<engine::Body2D>();
        return ball;
    }
    // Finds strokes by the object name "Line", whichever tool drew them. Lines waiting to be
    // destroyed are left out, so a test can count straight after a destroy.
    std::vector<engine::SceneObject*> lines() const {
        std::vector<engine::SceneObject*> out;
        scene->forEach([&](engine::SceneObject* o) {
            if (o->name() == "Line" && !o->destroyPending()) out.push_back(o);
        });
        return out;
    }
    engine::Camera* camera = nullptr;
};

// Points have gone from world to pixel and back, so they are compared to within a millimetre
// rather than exactly.
bool Near(Vec2 a, Vec2 b) { return glm::length(a - b) < 1e-3f; }

// ---- DrawLine2: one edge through every point, on a falling body ----

struct DrawLine2Test : Drawing {
    DrawLine2Test() {
        drawer = scene->createObject("DrawLine2")->add<DrawLine2>();
    }
    DrawLine2* drawer = nullptr;
};

TEST_F(DrawLine2Test, HeldStillTenFramesKeepsTenEqualPointsAndTheEdgeStillCarriesABall) {
    press({-2, 0});
    moveTo({2, 0}, 10);  // ten held frames at the same place
    // One point from the press frame and ten from the held frames. Index 0 is the press at (-2,
    // 0), which is why the loop below starts at 1.
    ASSERT_EQ(drawer->posList.size(), 11u);
    for (size_t i = 1; i < 11; ++i) EXPECT_TRUE(Near(drawer->posList[i], {2, 0})) << i;
    release();
    ASSERT_EQ(lines().size(), 1u);
    engine::SceneObject* line = lines().front();
    auto* edge = line->get<engine::EdgeShape2D>();
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->points.size(), 11u);  // as drawn: the release frame adds none
    EXPECT_FLOAT_EQ(edge->edgeRadius, 0.05f);
    EXPECT_GT(edge->pieceCount(), 0u);
    auto* body = line->get<engine::Body2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bodyType, engine::BodyType2D::Dynamic);
    EXPECT_TRUE(body->continuous);
    EXPECT_EQ(line->get<engine::LineRenderer>()->positionCount(), 11);

    // The stroke falls onto the floor; a ball dropped on it rests on the edge, not on
    // the floor (0.1 m lower).
    frames(100);
    engine::SceneObject* ball = dropBall({0, 1});
    frames(150);
    const float floorTop = -3;
    // The edge has a radius of 0.05, so lying on the floor its upper side is 0.1 above it, and the
    // ball's centre is another 0.25 up: -3 + 0.1 + 0.25 = -2.65. A ball that fell through to the
    // floor would be at -2.75, well outside the tolerance.
    EXPECT_NEAR(ball->position().y, floorTop + 0.1f + 0.25f, 0.03f);
}

TEST_F(DrawLine2Test, AStrokeHeldStillKeepsItsLineWithEveryPointAndCollidesWithNothing) {
    struct Case {
        const char* what;
        int heldFrames;  // frames held still after the press frame; -1: pressed and released in one frame
        // The press frame counts as well, so 9 held frames give 10 points.
        size_t points;
    } cases[] = {{"held still for ten frames", 9, 10}, {"a tap", -1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The line of the previous case must be gone, or the count of one below would fail.
        for (engine::SceneObject* old : lines()) old->destroy();
        frames();
        if (k.heldFrames < 0) {
            // Both events are fed before any frame runs, so press and release arrive together.
            // press() would run a frame in between.
            e.input().feedMouseButton(true, pixel({1, 1}));
            e.input().feedMouseButton(false, pixel({1, 1}));
            frames(2);
        } else {
            press({1, 1});
            moveTo({1, 1}, k.heldFrames);
            release();
        }
        ASSERT_EQ(lines().size(), 1u);
        engine::SceneObject* line = lines().front();
        EXPECT_EQ(line->get<engine::LineRenderer>()->positionCount(), static_cast<int>(k.points));
        auto* edge = line->get<engine::EdgeShape2D>();
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->points.size(), k.points);
        for (Vec2 p : edge->points) EXPECT_TRUE(Near(p, {1, 1}));
        // The shape keeps its equal points, but none of them spans a length, so no physics piece
        // is made from them.
        EXPECT_EQ(edge->pieceCount(), 0u) << "no edge of zero length reaches the physics";
        EXPECT_NE(line->get<engine::Body2D>(), nullptr);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(DrawLine2Test, FinishedStrokesStayButAreNotListed) {
    stroke({{-3, 2}, {-1, 2}});
    stroke({{1, 2}, {3, 2}});
    EXPECT_EQ(lines().size(), 2u);
    // Two strokes of two points each: a count that ran on across strokes would be 4.
    EXPECT_EQ(drawer->count, 2);  // the last stroke's points: its press and move frames
}

// ---- DrawLine: a thin box per segment, enabled at the release ----

struct DrawLineTest : Drawing {
    DrawLineTest() {
        drawer = scene->createObject("DrawLine")->add<DrawLine>();
    }
    DrawLine* drawer = nullptr;
};

TEST_F(DrawLineTest, HoldingStillOrComingBackAddsNoPoint) {
    press({0, 0});
    moveTo({0, 0}, 10);
    EXPECT_EQ(drawer->pointList.size(), 1u);
    moveTo({1, 0});
    // The previous point is (1, 0), so comparing with that one alone would let this through. The
    // whole stroke has to be searched.
    moveTo({0, 0});  // already in the stroke
    EXPECT_EQ(drawer->pointList.size(), 2u);
    EXPECT_EQ(drawer->currentLineRenderer->positionCount(), 2);
}

TEST_F(DrawLineTest, ATapDestroysItsLineAndListsNothing) {
    press({0, 0});
    release();
    // One more frame after the release lets the destruction of the line finish.
    frames();
    EXPECT_TRUE(drawer->lineList.empty());
    EXPECT_TRUE(lines().empty());
}

// The points (0,0), (3,0), (3,4) give a flat segment of length 3 around (1.5, 0) and an upright
// one of length 4 around (3, 2), turned by 90 degrees. Each box is as long as its segment along x
// and 0.1 thick along y.
TEST_F(DrawLineTest, ThreeDistinctPointsGiveTwoCollidersEnabledOnlyAfterTheRelease) {
    press({0, 0});
    moveTo({3, 0});
    moveTo({3, 4});
    // Fetched while the stroke is still being drawn; the same object is checked again after the
    // release.
    engine::SceneObject* line = drawer->currentLine.get();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->childCount(), 2u);
    const float lengths[] = {3, 4};
    const Vec2 middles[] = {{1.5f, 0}, {3, 2}};
    const float angles[] = {0, 90};
    for (size_t i = 0; i < 2; ++i) {
        engine::SceneObject* c = line->child(i);
        EXPECT_EQ(c->name(), "Collider");
        auto* box = c->get<engine::BoxShape2D>();
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->size.x, lengths[i], 1e-3f);
        EXPECT_FLOAT_EQ(box->size.y, 0.1f);
        EXPECT_FALSE(box->enabled());
        EXPECT_TRUE(Near(Vec2(c->position()), middles[i]));
        EXPECT_NEAR(c->euler().z, angles[i], 1e-2f);
    }
    release();
    EXPECT_EQ(drawer->lineList.size(), 1u);
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(line->child(i)->get<engine::BoxShape2D>()->enabled());
    EXPECT_EQ(line->get<engine::Body2D>(), nullptr);
}

TEST_F(DrawLineTest, WithoutGravityLinesStayWithItEachFallsAsOneBody) {
    for (bool gravity : {false, true}) {
        drawer->gravity = gravity;
        // Removes the line of the previous round, so that the list holds just the new one.
        drawer->ClearAll();
        stroke({{-1, 1}, {0, 1.5f}, {1, 1}});
        ASSERT_EQ(drawer->lineList.size(), 1u);
        engine::SceneObject* line = drawer->lineList.front().get();
        // Positions are taken after the release, so the fall is measured from the finished line
        // rather than from the points drawn.
        const Vec3 a = line->child(0)->position(), b = line->child(1)->position();
        frames(25);
        const Vec3 fall = line->child(0)->position() - a;
        if (!gravity) {
            EXPECT_EQ(line->get<engine::Body2D>(), nullptr);
            EXPECT_FLOAT_EQ(fall.y, 0);
        } else {
            ASSERT_NE(line->get<engine::Body2D>(), nullptr);
            EXPECT_LT(fall.y, -0.5f);
            // Both colliders moved together.
            EXPECT_NEAR(glm::length(line->child(1)->position() - b - fall), 0, 1e-3f);
        }
    }
}

TEST_F(DrawLineTest, ClearAllDestroysTheFinishedLinesButNotTheOneBeingDrawn) {
    for (float y : {2.f, 1.f, 0.f}) stroke({{-1, y}, {1, y}});
    ASSERT_EQ(drawer->lineList.size(), 3u);
    press({-1, -1});
    moveTo({1, -1});
    // Called with the button still down. The stroke in progress is not in lineList yet, so it has
    // to survive while the three finished lines go.
    drawer->ClearAll();
    frames();
    EXPECT_TRUE(drawer->lineList.empty());
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines().front(), drawer->currentLine.get());
}

TEST_F(DrawLineTest, ABallDroppedOnADrawnStrokeRestsOnIt) {
    stroke({{-2, 0}, {0, 0}, {2, 0}});
    engine::SceneObject* ball = dropBall({0.5f, 2});
    frames(150);
    // The line stays in place because gravity is off by default. Half the box thickness plus the
    // ball's radius gives 0.05 + 0.25 = 0.3.
    EXPECT_NEAR(ball->position().y, 0.05f + 0.25f, 0.03f);
    EXPECT_NEAR(ball->position().x, 0.5f, 0.05f);
}

TEST_F(DrawLineTest, SwitchedOffMidStrokeTheUnfinishedLineGoes) {
    stroke({{-1, 1}, {1, 1}});
    press({-1, 0});
    moveTo({1, 0});
    // The button is still held, so the tool gets no release to finish this stroke. The line
    // finished earlier must remain, both in the scene and in the list.
    drawer->object().setActive(false);
    frames();
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(drawer->lineList.size(), 1u);
}

// Switching tools: the press goes to the button (the tool is off), the release comes
// to the tool just switched on. That release is normal: it finishes nothing, quietly.
TEST_F(Drawing, AReleaseWhosePressWentElsewhereFinishesNothingAndLogsNothing) {
    auto* lines2 = scene->createObject("DrawLine2")->add<DrawLine2>();
    auto* boxes = scene->createObject("DrawLine")->add<DrawLine>();
    for (engine::Component* tool : {static_cast<engine::Component*>(lines2), static_cast<engine::Component*>(boxes)}) {
        // Both tools are off during the press, in the second round too, so neither can start a
        // stroke. Only the tool under test is on for the release.
        lines2->setEnabled(false);
        boxes->setEnabled(false);
        press({0, 0});
        tool->setEnabled(true);
        release();
    }
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(boxes->lineList.empty());
    // The message is evaluated only if the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The sandbox's tool buttons lie over the drawing field: a press on one is the
// button's, so a tap on it, or a drag begun on it, draws nothing.
TEST_F(Drawing, APressOnAButtonIsTheButtonsAndDrawsNoStroke) {
    e.settings().erase("ui_reference_resolution");
    engine::SceneObject* canvas = scene->createObject("Canvas");
    canvas->add<engine::Canvas>();
    engine::SceneObject* o = scene->createObject("Tool", canvas);
    auto* rect = o->add<engine::UiRect>();
    // With anchors and pivot at zero the button fills the corner from (0, 0) to (160, 64), and
    // onButton is its middle. That point is fed directly as pixels, without going through pixel().
    rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0);
    rect->sizeDelta = {160, 64};
    auto* button = o->add<engine::Button>();
    int clicks = 0;
    button->onClick.add([&] { ++clicks; });
    const Vec2 onButton{80, 32};

    auto* lines2 = scene->createObject("DrawLine2")->add<DrawLine2>();
    auto* boxes = scene->createObject("DrawLine")->add<DrawLine>();
    for (engine::Component* tool : {static_cast<engine::Component*>(lines2), static_cast<engine::Component*>(boxes)}) {
        SCOPED_TRACE(tool->className());
        // One tool is on at a time, so a stray line can be traced to the tool named in the failure
        // message.
        lines2->setEnabled(tool == lines2);
        boxes->setEnabled(tool == boxes);
        const int before = clicks;
        e.input().feedMouseButton(true, onButton);
        frames(3);
        e.input().feedMouseButton(false, onButton);
        frames();
        EXPECT_EQ(clicks, before + 1) << "the tap clicked the button";
        // The second gesture starts on the button and then crosses the drawing field. Moving off
        // the button must not turn the held press into a stroke, even over several frames and two
        // places.
        e.input().feedMouseButton(true, onButton);
        frames();
        moveTo({0, 0}, 2);
        moveTo({2, 1}, 2);
        release();
        frames();
        EXPECT_TRUE(lines().empty());
        EXPECT_TRUE(boxes->lineList.empty());
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
