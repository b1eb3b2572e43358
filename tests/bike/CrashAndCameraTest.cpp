// The crash routine, the chase camera and the wheel rotator.
#include "BikeTestSupport.h"

#include "bike/CameraFollow.h"
#include "bike/WheelRotator.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Animators.h"
#include "moto/TrafficCar.h"
#include "moto/VehicleAudio.h"
#include "moto/ScorePopup.h"
#include "moto/VehicleBody.h"

#include <glm/gtc/quaternion.hpp>

namespace biketest {
namespace {

// A run with the bike at 120 km/h, a rider that can fall, one traffic car and a barrier tagged
// "Road". The tests call OnContact themselves, so the speed of a hit is exact and does not depend
// on how the bodies move.
class Crash : public BikeTest {
protected:
    void SetUp() override {
        // Must come before MakeBike, which puts the bike into the active scene that MakeRun
        // creates.
        MakeRun();
        MakeBike(120, 10);
        // Switched off again so that the audio and the animator start only after their clip and
        // controller are set.
        bike->object().setActive(false);
        audio = bike->object().add<moto::VehicleAudio>();
        audio->engineClip = Clip("sounds/engine.wav");
        // The rider's crash animation, as the bike templates have it.
        engine::SceneObject* model = engine.activeScene()->createObject("Model", &bike->object());
        rider = engine.activeScene()->createObject("Rider", model);
        rider->setLocalPosition(engine::Vec3(0, 1.45f, -0.2f));
        animator = model->add<engine::Animator>();
        std::string error;
        animator->setController(engine.service<engine::Animators>().controller("animators/rider.json", error));
        EXPECT_EQ(error, "");
        crash->deadAnimation = animator->handle<engine::Animator>();
        bike->object().setActive(true);
        // Stands 30 ahead of the bike, which starts at z 10. Its tag decides how a contact with it
        // is handled.
        car = engine.activeScene()->createObject("Car");
        car->setTag("Traffic Car");
        car->setPosition(engine::Vec3(0, 0, 40));
        driver = car->add<moto::TrafficCar>();
        road = engine.activeScene()->createObject("Barrier");
        road->setTag("Road");
        // Lets the components start before a test sends the first contact.
        Frames(1);
    }
    engine::Vec3 Speed(float v) const { return engine::Vec3(0, 0, v); }
    moto::VehicleAudio* audio = nullptr;
    engine::Animator* animator = nullptr;
    engine::SceneObject* rider = nullptr;
    engine::SceneObject* car = nullptr;
    engine::SceneObject* road = nullptr;
    moto::TrafficCar* driver = nullptr;
};

TEST_F(Crash, ASlowKnockIntoACarStopsTheCarAndTheRunGoesOn) {
    // Just below the limit of 30: the knock is heard and the car's driver is disabled, but no
    // crash begins.
    crash->OnContact(*car, Speed(29.9f));
    EXPECT_EQ(SoundCount("once sounds/collision.wav"), 1u);
    EXPECT_EQ(SoundCount("once sounds/dead.wav"), 0u);
    EXPECT_FALSE(driver->enabled());
    EXPECT_FALSE(crash->crashing());
    // Exactly the dead velocity is not fatal either.
    crash->OnContact(*road, Speed(30));
    EXPECT_FALSE(crash->crashing());
    // Longer than the three seconds a fatal crash takes, so an end that was wrongly scheduled
    // would show by now.
    Seconds(4);
    EXPECT_FALSE(gm->ended());
    EXPECT_TRUE(bike->enabled());
    EXPECT_FALSE(animator->getBool("Dead"));
    EXPECT_TRUE(animator->isInState("Riding"));
}

TEST_F(Crash, AFastHitFreezesEverythingAndEndsTheRunThreeSecondsLater) {
    // Kept to prove later that the car did not move at all during the pause.
    const float carZ = car->position().z;
    // Just above the limit, where 30 itself still counts as a knock.
    crash->OnContact(*car, Speed(30.1f));
    EXPECT_EQ(LogCount("死亡===1"), 1u);
    EXPECT_EQ(SoundCount("once sounds/dead.wav"), 1u);
    EXPECT_EQ(SoundCount("once sounds/collision.wav"), 2u);  // the contact's, then the crash routine's
    EXPECT_FLOAT_EQ(crash->deadSource->volume, 0.7f);
    EXPECT_EQ(crash->maxDead, 0);
    EXPECT_TRUE(gm->healthImage->activeSelf());
    EXPECT_FALSE(bike->enabled());
    EXPECT_TRUE(moto::IsFrozen(bike->object()));
    EXPECT_TRUE(moto::IsFrozen(*car));
    EXPECT_EQ(crash->trafficVehicles.size(), 1u);
    ASSERT_NE(audio->engineSound(), nullptr);
    EXPECT_EQ(audio->engineSound()->volume, 0);
    EXPECT_TRUE(audio->engineSound()->isPlaying()) << "the engine is silenced, not stopped";
    EXPECT_FALSE(spawner->active);
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_TRUE(animator->getBool("Dead"));

    Seconds(1);
    EXPECT_TRUE(animator->isInState("Crash")) << "the rider falls during the pause";
    // The rider began at a local height of 1.45, so a value below 1 shows that the animation
    // really moves him.
    EXPECT_LT(rider->localPosition().y, 1.0f);
    // Brings the pause to 2.9 seconds, still short of the end; the 0.2 below makes 3.1 and passes
    // it.
    Seconds(1.9);
    EXPECT_FALSE(gm->ended());
    EXPECT_EQ(car->position().z, carZ);
    Seconds(0.2);
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_TRUE(gm->ended());
    EXPECT_TRUE(gm->finishMenu->activeSelf());
    EXPECT_FALSE(gm->healthImage->activeSelf());
    EXPECT_EQ(engine.time().timeScale, 0);
}

TEST_F(Crash, TouchingTheRoadFastIsFatalAndOtherTagsNothing) {
    // Has no tag set, so even a speed of 80 gives neither the knock sound nor a crash.
    engine::SceneObject* tree = engine.activeScene()->createObject("Tree");
    crash->OnContact(*tree, Speed(80));
    EXPECT_EQ(SoundCount("once sounds/collision.wav"), 0u);
    EXPECT_FALSE(crash->crashing());
    crash->OnContact(*road, Speed(35));
    EXPECT_TRUE(crash->crashing());
    EXPECT_EQ(SoundCount("once sounds/dead.wav"), 1u);
    EXPECT_TRUE(driver->enabled());  // only a car that is hit stops driving itself
    // The crash freezes traffic that had no part in the hit, while its driver component stays
    // enabled.
    EXPECT_TRUE(moto::IsFrozen(*car));
}

TEST_F(Crash, FatalContactsDuringTheCrashPauseStartNothingMore) {
    crash->OnContact(*car, Speed(40));
    Seconds(1);
    crash->OnContact(*road, Speed(40));
    crash->OnContact(*car, Speed(50));
    EXPECT_EQ(SoundCount("once sounds/dead.wav"), 1u);
    EXPECT_EQ(LogCount("死亡===1"), 1u);
    EXPECT_EQ(LogCount("死亡===0"), 0u);
    // Earlier steps may have logged this line already, so the count is taken first. Exactly one
    // more at the end means the run was ended once.
    const size_t ads = LogCount("原生");
    // 3.1 seconds after the first hit. Had the later contacts restarted the pause, it would last
    // until 4 seconds and the run would not be over yet.
    Seconds(2.1);
    EXPECT_TRUE(gm->ended());
    EXPECT_EQ(LogCount("原生"), ads + 1);
}

TEST_F(Crash, TheChaseCameraKeepsItsOffsetAlongTheRoadOnly) {
    engine::SceneObject* cam = engine.activeScene()->createObject("Main Camera");
    cam->setPosition(engine::Vec3(2, 5, -3));
    cam->setEuler(engine::Vec3(12, 0, 0));
    auto* follow = cam->add<CameraFollow>();
    // Differs from the camera on every axis, so following along x or y would change the values
    // checked below.
    bike->object().setPosition(engine::Vec3(3, 1, 100));
    bike->setEnabled(false);  // stays where it is
    EXPECT_FALSE(follow->started);
    Frames(1);
    EXPECT_TRUE(follow->started);
    Frames(1);
    // 14 behind the bike's 100. The camera began 103 behind, so the distance kept is not the gap
    // it started with.
    EXPECT_FLOAT_EQ(cam->position().z, 86);
    EXPECT_FLOAT_EQ(cam->position().x, 2);
    EXPECT_FLOAT_EQ(cam->position().y, 5);
    EXPECT_NEAR(cam->euler().x, 12, 1e-3);
    // Once finished, the camera gives up its distance and glides to the bike's own z, within 0.3
    // of it after a second.
    follow->isFinished = true;
    Seconds(1);
    EXPECT_NEAR(cam->position().z, 100, 0.3);
}

TEST_F(Crash, WheelsTurnByTheirAnglesEveryFrame) {
    engine::SceneObject* wheel = engine.activeScene()->createObject("Wheel");
    // Turned by 90 degrees so that the wheel's own X axis differs from its parent's; a turn about
    // the wrong one would fail the axis check.
    wheel->setLocalEuler(engine::Vec3(0, 90, 0));
    auto* rotator = engine.activeScene()->createObject("Rotator")->add<WheelRotator>();
    // The wheel is not a child of the rotator; it is reached through this list.
    rotator->wheels = {wheel->handle()};
    // Speed 2 times 10 degrees gives 20 degrees a frame, with no scaling by the frame's length.
    rotator->speed = 2;
    rotator->direction = engine::Vec3(10, 0, 0);
    const engine::Quat before = wheel->localRotation();
    Frames(1);
    // 20 degrees about the wheel's own X axis.
    const engine::Quat turn = glm::inverse(before) * wheel->localRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 20, 1e-3);
    const engine::Vec3 axis = glm::axis(turn);
    // The absolute value accepts either sign of the axis, so this checks the line of rotation and
    // not its direction.
    EXPECT_NEAR(std::abs(axis.x), 1, 1e-4);
    Frames(2);
    // Measured from the start again: three frames of 20 degrees.
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(before) * wheel->localRotation())), 60, 1e-2);
}

TEST_F(Crash, TheScorePopUpAppearsAtItsPlaceWithTheScore) {
    engine::SceneObject* at = engine.activeScene()->createObject("ScorePosition");
    at->setPosition(engine::Vec3(1, 2, 3));
    // The position and the prefab must both be set before the spawn call, which takes just the
    // score.
    crash->scorePosition = at->handle();
    crash->scorePrefab = engine::AssetRef{"Prefabs/Moto/ScorePopup"};
    crash->SpawnScorePrefab(220);
    // Looked up without running a frame, so the pop-up has to exist as soon as the call returns.
    engine::SceneObject* popup = engine.activeScene()->findExact("ScorePopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->position(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(popup->findPath("Text")->get<moto::WorldText>()->text, "220 +");
}

}  // namespace
}  // namespace biketest
