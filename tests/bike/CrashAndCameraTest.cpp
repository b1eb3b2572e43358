// The crash routine, the chase camera and the wheel rotator.
#include "BikeTestSupport.h"

#include "bike/CameraFollow.h"
#include "bike/CrashMoment.h"
#include "engine/render/MeshShape.h"
#include "engine/render/ParticleEmitter.h"
#include "bike/WheelRotator.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Animators.h"
#include "moto/TrafficCar.h"
#include "moto/VehicleAudio.h"
#include "moto/ScorePopup.h"
#include "moto/VehicleBody.h"
#include "engine/physics/Collider.h"
#include "moto/Traffic.h"

#include <glm/gtc/quaternion.hpp>

namespace biketest {
namespace {

// Builds a small run scene in code and feeds contacts straight to the collision controller with
// OnContact, so that each test picks the exact hit speed and target instead of waiting for physics
// to produce them. SetUp leaves a bike at 120 km/h from z 10, a traffic car ahead at z 40 and an
// untouched Barrier tagged Road, all after one frame. Most tests then run frames and read the
// effects from the bike, the run manager, the sound trace and the log. This bike has no
// CrashMoment, so game time runs at full speed in a crash unless a test adds one.
class Crash : public BikeTest {
protected:
    void SetUp() override {
        MakeRun();
        MakeBike(120, 10);
        // MakeBike has already activated the bike, so it goes inactive again while the engine clip
        // and the animator are filled in; the new components then start with their fields set.
        bike->object().setActive(false);
        audio = bike->object().add<moto::VehicleAudio>();
        audio->engineClip = Clip("sounds/engine.wav");
        // The rider's crash animation, as the bike templates have it.
        engine::SceneObject* model = engine.activeScene()->createObject("Model", &bike->object());
        // The animator sits on Model and moves this child. It starts at a height of 1.45, so a
        // height below 1.0 one second into a crash shows that the crash animation has really
        // played on it.
        rider = engine.activeScene()->createObject("Rider", model);
        rider->setLocalPosition(engine::Vec3(0, 1.45f, -0.2f));
        animator = model->add<engine::Animator>();
        std::string error;
        animator->setController(engine.service<engine::Animators>().controller("animators/rider.json", error));
        EXPECT_EQ(error, "");
        crash->deadAnimation = animator->handle<engine::Animator>();
        bike->object().setActive(true);
        car = engine.activeScene()->createObject("Car");
        car->setTag("Traffic Car");
        car->setPosition(engine::Vec3(0, 0, 40));
        driver = car->add<moto::TrafficCar>();
        road = engine.activeScene()->createObject("Barrier");
        road->setTag("Road");
        // One frame lets the components start before a test touches them. The bike rides on during
        // it, so tests read its position rather than count on z 10.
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

// Both sides of the threshold are tried: 29.9 against a car and exactly 30 against the road, so
// the comparison has to be strictly greater. The 4 seconds outlast the 3 second crash pause, so an
// end set off by mistake would have shown by then.
TEST_F(Crash, ASlowKnockIntoACarStopsTheCarAndTheRunGoesOn) {
    crash->OnContact(*car, Speed(29.9f));
    EXPECT_EQ(SoundCount("once sounds/collision.wav"), 1u);
    EXPECT_EQ(SoundCount("once sounds/dead.wav"), 0u);
    EXPECT_FALSE(driver->enabled());
    EXPECT_FALSE(crash->crashing());
    // Exactly the dead velocity is not fatal either.
    crash->OnContact(*road, Speed(30));
    EXPECT_FALSE(crash->crashing());
    Seconds(4);
    EXPECT_FALSE(gm->ended());
    EXPECT_TRUE(bike->enabled());
    EXPECT_FALSE(animator->getBool("Dead"));
    EXPECT_TRUE(animator->isInState("Riding"));
}

TEST_F(Crash, AFastHitFreezesEverythingAndEndsTheRunThreeSecondsLater) {
    // Kept to show later that the frozen car has not moved at all during the pause, hence the
    // exact comparison.
    const float carZ = car->position().z;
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
    EXPECT_LT(rider->localPosition().y, 1.0f);
    // The pause is closed in from both sides: 60 and 114 frames make 2.9 s, with the run still
    // going, and 12 more make 3.1 s, by when it has ended.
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

TEST_F(Crash, AfterACrashTheSpeedReadoutShowsTheStopAndTheBikeIsClearOfTheCar) {
    bike->speedText = Label(*engine.activeScene()->findExact("Canvas"), "currentSpeedText")->handle<engine::TextLabel>();
    // Lets the bike write its speed into the new label, so that the "0" after the crash is a
    // change and not the label's first text.
    Frames(1);
    EXPECT_NE(bike->speedText->text, "0");
    // The bike's front 0.6 m inside the car's back, as a fast hit leaves them.
    for (auto [o, size] : {std::pair{&bike->object(), engine::Vec3(0.7f, 1.2f, 2)}, std::pair{car, engine::Vec3(1.9f, 1.4f, 4.2f)}}) {
        auto* box = o->add<engine::BoxCollider>();
        box->setSize(size);
        // Lifts the box by half its height, so that it stands on the object's origin instead of
        // being sunk halfway into the road.
        box->setCenter(engine::Vec3(0, size.y / 2, 0));
    }
    // Half the bike's length is 1 and half the car's 2.1, so the car's middle lies 2.5 m ahead and
    // the boxes overlap by 0.6 m along the road. Across it they overlap by 0.35 + 0.95 - 0.3 = 1.0
    // m, which makes backing out along z the shorter way.
    car->setPosition(engine::Vec3(0.3f, 0, bike->object().position().z + 1 + 2.1f - 0.6f));
    crash->OnContact(*car, Speed(45));
    Frames(2);
    EXPECT_EQ(bike->speedText->text, "0");
    EXPECT_EQ(bike->currentSpeed, 0);
    const float gap = moto::VehicleFootprint(*car).minZ() - moto::VehicleFootprint(bike->object()).maxZ();
    EXPECT_NEAR(gap, crash->crashClearance, 1e-3) << "set back along the road, the shorter way out";
    EXPECT_EQ(bike->object().position().x, 0) << "and not sideways";
}

TEST_F(Crash, ACrashIsAMomentSparksTheRiderThrownSlowMotionAndTheCameraPullingBack) {
    engine::SceneObject* cam = engine.activeScene()->createObject("Main Camera");
    cam->setPosition(engine::Vec3(0, 4.5f, -4));
    auto* follow = cam->add<CameraFollow>();
    rider->add<engine::MeshShape>();
    auto* moment = bike->object().add<CrashMoment>();
    moment->riderParts = {rider->handle()};
    auto* sparks = engine.activeScene()->createObject("Sparks", &bike->object())->add<engine::ParticleEmitter>();
    // With no particles of its own from the start, the count right after the contact is the
    // crash's burst alone. The life of 0.7 s lets them all fade before the run ends.
    sparks->playOnStart = false;
    sparks->life = 0.7f;
    auto* exhaust = engine.activeScene()->createObject("Exhaust", &bike->object())->add<engine::ParticleEmitter>();
    exhaust->rate = 20;
    exhaust->play();
    moment->sparks = sparks->handle<engine::ParticleEmitter>();
    moment->exhaust = exhaust->handle<engine::ParticleEmitter>();
    Frames(2);
    // The camera's settled offset from the bike, taken after two frames of following. The
    // pull-back is measured against it, which stays valid wherever the crash has set the bike.
    const engine::Vec3 behind = cam->position() - bike->object().position();
    const double crashedAt = engine.time().time;

    crash->OnContact(*car, Speed(40));
    EXPECT_FLOAT_EQ(engine.time().timeScale, moment->slowMotionScale);
    // No frame has run since the contact, so the slow motion, the burst of sparks and the swap of
    // the riders all have to happen inside OnContact.
    EXPECT_EQ(sparks->particles().size(), static_cast<size_t>(moment->sparkCount));
    EXPECT_FALSE(exhaust->playing()) << "the engine is dead: no more exhaust";
    engine::SceneObject* thrown = moment->thrownRider();
    ASSERT_NE(thrown, nullptr);
    EXPECT_FALSE(rider->activeSelf()) << "the rider on the bike is replaced by the thrown one";
    // The thrown rider is a new object with one child for each entry of riderParts, here the
    // single mesh.
    ASSERT_EQ(thrown->childCount(), 1u);
    EXPECT_NE(thrown->child(0)->get<engine::MeshShape>(), nullptr);

    // Slowed for its unscaled seconds, back to full speed after the ramp.
    Seconds(moment->slowMotionSeconds - 0.1);
    EXPECT_FLOAT_EQ(engine.time().timeScale, moment->slowMotionScale);
    // Seconds counts frames of real time, whatever the time scale. The first wait stops 0.1 s
    // short of the slow motion's end, and this one goes 0.1 s past the end of the ramp.
    Seconds(moment->slowMotionRamp + 0.2);
    EXPECT_FLOAT_EQ(engine.time().timeScale, 1);
    const engine::Vec3 pulled = cam->position() - bike->object().position();
    EXPECT_NEAR(pulled.z, behind.z - moment->cameraBack, 0.05);
    EXPECT_NEAR(pulled.y, behind.y + moment->cameraUp, 0.05);
    EXPECT_GT(glm::dot(cam->forward(), bike->object().position() - cam->position()), 0) << "looking at the bike";
    (void)follow;

    // The rider flew on ahead and lies on the road; the run ends 3 s of game time on.
    while (!gm->ended()) Frames(1);
    EXPECT_NEAR(engine.time().time - crashedAt, crash->respawnTime, 0.05);
    EXPECT_GT(thrown->position().z, bike->object().position().z + 5);
    EXPECT_FLOAT_EQ(thrown->position().y, moment->groundY);
    EXPECT_TRUE(sparks->particles().empty()) << "the sparks died away";
    EXPECT_EQ(engine.time().timeScale, 0) << "the end panel's stop is kept";
}

TEST_F(Crash, TouchingTheRoadFastIsFatalAndOtherTagsNothing) {
    engine::SceneObject* tree = engine.activeScene()->createObject("Tree");
    crash->OnContact(*tree, Speed(80));
    EXPECT_EQ(SoundCount("once sounds/collision.wav"), 0u);
    EXPECT_FALSE(crash->crashing());
    crash->OnContact(*road, Speed(35));
    EXPECT_TRUE(crash->crashing());
    EXPECT_EQ(SoundCount("once sounds/dead.wav"), 1u);
    EXPECT_TRUE(driver->enabled());  // only a car that is hit stops driving itself
    // This car was not the one hit: a crash freezes the traffic in the scene, while switching off
    // a car's own driving needs a contact with that car.
    EXPECT_TRUE(moto::IsFrozen(*car));
}

TEST_F(Crash, FatalContactsDuringTheCrashPauseStartNothingMore) {
    crash->OnContact(*car, Speed(40));
    Seconds(1);
    // These come 1 s into the pause. Had either restarted it, the run would end at 4 s, but it has
    // to be over 2.1 s from here, at 3.1 s.
    crash->OnContact(*road, Speed(40));
    crash->OnContact(*car, Speed(50));
    EXPECT_EQ(SoundCount("once sounds/dead.wav"), 1u);
    EXPECT_EQ(LogCount("死亡===1"), 1u);
    EXPECT_EQ(LogCount("死亡===0"), 0u);
    // Counted before the end and compared as a difference, since the line may already have been
    // logged earlier in the run; the end has to add it exactly once.
    const size_t ads = LogCount("原生");
    Seconds(2.1);
    EXPECT_TRUE(gm->ended());
    EXPECT_EQ(LogCount("原生"), ads + 1);
}

TEST_F(Crash, TheChaseCameraKeepsItsOffsetAlongTheRoadOnly) {
    engine::SceneObject* cam = engine.activeScene()->createObject("Main Camera");
    cam->setPosition(engine::Vec3(2, 5, -3));
    cam->setEuler(engine::Vec3(12, 0, 0));
    auto* follow = cam->add<CameraFollow>();
    bike->object().setPosition(engine::Vec3(3, 1, 100));
    bike->setEnabled(false);  // stays where it is
    EXPECT_FALSE(follow->started);
    Frames(1);
    EXPECT_TRUE(follow->started);
    Frames(1);
    // The camera was placed 103 m behind the bike, yet ends up 14 m behind it, at 100 - 14 = 86.
    // Only z is driven: x stays 2 and y stays 5, although the bike is at 3 and 1.
    EXPECT_FLOAT_EQ(cam->position().z, 86);
    EXPECT_FLOAT_EQ(cam->position().x, 2);
    EXPECT_FLOAT_EQ(cam->position().y, 5);
    EXPECT_NEAR(cam->euler().x, 12, 1e-3);
    // Once finished, the camera gives up its 14 m distance and closes in on the bike's own z of
    // 100.
    follow->isFinished = true;
    Seconds(1);
    EXPECT_NEAR(cam->position().z, 100, 0.3);
}

TEST_F(Crash, WheelsTurnByTheirAnglesEveryFrame) {
    engine::SceneObject* wheel = engine.activeScene()->createObject("Wheel");
    wheel->setLocalEuler(engine::Vec3(0, 90, 0));
    auto* rotator = engine.activeScene()->createObject("Rotator")->add<WheelRotator>();
    rotator->wheels = {wheel->handle()};
    rotator->speed = 2;
    // Speed times direction gives 2 * 10 = 20 degrees a frame, not a second: one frame turns the
    // wheel by 20 and three by 60, whatever the frame time.
    rotator->direction = engine::Vec3(10, 0, 0);
    const engine::Quat before = wheel->localRotation();
    Frames(1);
    // 20 degrees about the wheel's own X axis.
    const engine::Quat turn = glm::inverse(before) * wheel->localRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 20, 1e-3);
    const engine::Vec3 axis = glm::axis(turn);
    // The sign is dropped because a rotation can be given as an angle about an axis or about its
    // opposite.
    EXPECT_NEAR(std::abs(axis.x), 1, 1e-4);
    Frames(2);
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(before) * wheel->localRotation())), 60, 1e-2);
}

TEST_F(Crash, TheScorePopUpAppearsAtItsPlaceWithTheScore) {
    engine::SceneObject* at = engine.activeScene()->createObject("ScorePosition");
    at->setPosition(engine::Vec3(1, 2, 3));
    crash->scorePosition = at->handle();
    crash->scorePrefab = engine::AssetRef{"Prefabs/Moto/ScorePopup"};
    crash->SpawnScorePrefab(220);
    engine::SceneObject* popup = engine.activeScene()->findExact("ScorePopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->position(), engine::Vec3(1, 2, 3));
    // The popup takes its object name from the prefab, and its text puts the number before the
    // plus sign.
    EXPECT_EQ(popup->findPath("Text")->get<moto::WorldText>()->text, "220 +");
}

}  // namespace
}  // namespace biketest
