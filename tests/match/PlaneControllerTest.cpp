// The transport plane: the jump window, the button, the click and the forced jump.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/GameClasses.h"
#include "match/PlaneController.h"

#include <gtest/gtest.h>

namespace {

// Each test builds its plane with Start and then steps the engine by hand, so all times are engine
// time, 1/60 s a frame. The player hangs inactive under the plane, which lets a test recognise the
// jump by two things: the player is active and has no parent.
class PlaneTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    PlaneTest() {
        engine.log().setStderr(false);
        RegisterGameClasses(engine.classes());
        engine::Scene& scene = engine.createScene("Plane");
        route = scene.createObject("Route");
        plane = scene.createObject("Plane", route);
        plane->setEuler(engine::Vec3(0, 180, 0));  // flies towards -Z
        player = scene.createObject("Player", plane);
        player->setActive(false);
        player->setLocalPosition(engine::Vec3(0, -2, 0));
        button = scene.createObject("freefall_btn");
        button->setActive(false);
        map = scene.createObject("mapObject");
        controls = scene.createObject("planeController");
    }

    // Places the plane before the controller exists and sets the handles before the next frame, so
    // the controller's first frame already sees the wanted z and every object it drives. The route
    // stays at the origin, so this local z is also the world z.
    PlaneController& Start(float z) {
        plane->setLocalPosition(engine::Vec3(0, 300, z));
        auto* c = engine.activeScene()->createObject("PlaneController")->add<PlaneController>();
        c->plane = plane->handle();
        c->indicatorObject = player->handle();
        c->freefall_btn = button->handle();
        c->mapObject = map->handle();
        c->planeController = controls->handle();
        return *c;
    }
    bool CancelPressed() { return engine.log().contains("Cancel"); }
    double Now() const { return engine.time().time; }

    engine::Engine engine;
    engine::SceneObject* route = nullptr;
    engine::SceneObject* plane = nullptr;
    engine::SceneObject* player = nullptr;
    engine::SceneObject* button = nullptr;
    engine::SceneObject* map = nullptr;
    engine::SceneObject* controls = nullptr;
};

// The plane loses 15 units of z a second. From 400 it reaches 300, where the button shows, after
// 100 / 15 = 6.67 s, and 200, where the jump is forced, after 200 / 15 = 13.33 s.
TEST_F(PlaneTest, AtTheDefaultSpeedTheButtonShowsAfterAbout6_7SecondsAndTheJumpIsForcedAsLongAfter) {
    Start(400);
    double shownAt = -1, jumpedAt = -1, cancelAt = -1;
    // 960 frames are 16 s, enough for the forced jump at 13.33 s and the cancel half a second
    // later. The loop ends early once the cancel is seen.
    for (int i = 0; i < 60 * 16 && cancelAt < 0; ++i) {
        engine.frame(kFrame);
        // The -1 marks an event not yet seen, so each time is taken once, at the first frame that
        // shows it.
        if (shownAt < 0 && button->activeSelf()) shownAt = Now();
        if (jumpedAt < 0 && player->activeSelf()) jumpedAt = Now();
        if (cancelAt < 0 && CancelPressed()) cancelAt = Now();
    }
    EXPECT_TRUE(engine.log().contains("freeFalse"));
    EXPECT_NEAR(shownAt, 100.0 / 15, 0.05);
    EXPECT_NEAR(jumpedAt, 200.0 / 15, 0.05);
    EXPECT_LE(plane->localPosition().z, 200);
    EXPECT_NEAR(cancelAt - jumpedAt, 0.5, 0.02);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(map->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_EQ(player->parent(), nullptr);
}

TEST_F(PlaneTest, AClickAtZ250ReleasesThePlayerAtOnceAndStopsThePlane) {
    // One frame moves the plane 15 / 60 = 0.25, from 251 to 250.75. That is between 300 and 200,
    // so the button shows but nothing forces the jump.
    PlaneController& c = Start(251);
    engine.frame(kFrame);
    ASSERT_TRUE(button->activeSelf());
    // Taken while the player is still the plane's child: its local (0, -2, 0) must turn into the
    // same world position when it is detached, or it would jump to near the origin.
    engine::Vec3 world = player->position();
    c.StartFreefall();
    EXPECT_TRUE(c.isFreefall);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_EQ(player->parent(), nullptr);
    EXPECT_NEAR(glm::distance(player->position(), world), 0, 1e-4);
    EXPECT_FALSE(button->activeSelf());

    float z = plane->localPosition().z;
    // The two runs bracket the half second between jump and cancel: nothing yet at 0.45 s, done by
    // 0.55 s.
    engine.run(0.45, 60);
    EXPECT_FALSE(CancelPressed());
    engine.run(0.1, 60);
    EXPECT_TRUE(CancelPressed());
    EXPECT_FLOAT_EQ(plane->localPosition().z, z);

    button->setActive(true);  // shown by other means: hidden again every frame
    engine.frame(kFrame);
    EXPECT_FALSE(button->activeSelf());
}

// 150 is already below 200, so the jump must not depend on the button having been shown in an
// earlier frame.
TEST_F(PlaneTest, APlanePlacedAtZ150JumpsOnTheFirstFrame) {
    PlaneController& c = Start(150);
    engine.frame(kFrame);
    EXPECT_TRUE(c.isFreefall);
    EXPECT_TRUE(player->activeSelf());
}

}  // namespace
