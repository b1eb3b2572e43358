// The bike, the bot, the traffic and its spawner, the road and its checkpoints.
#include "MotoTestSupport.h"

#include "bike/RoadManager.h"
#include "engine/input/Input.h"
#include "moto/BikeInputSystem.h"
#include "moto/CheckpointTrigger.h"
#include "moto/Motorbike.h"
#include "moto/RoadSegment.h"
#include "moto/TrafficCar.h"
#include "moto/TrafficSpawner.h"

namespace mototest {
namespace {

// MakeBike creates the input system before the bike, so it is there when the bike starts. The bike
// carries the "Player" tag, as the rider in the checkpoint test does.
class Riding : public MotoTest {
protected:
    moto::Motorbike& MakeBike(int throttleMode = moto::Motorbike::AutoThrottle) {
        input = Make("InputSystem")->add<moto::BikeInputSystem>();
        engine::SceneObject* o = Make("Bike");
        o->setTag("Player");
        bike = o->add<moto::Motorbike>();
        bike->throttleMode = throttleMode;
        return *bike;
    }
    // A key stays held over all following frames until it is let go with false.
    void Hold(const char* key, bool on = true) { engine.input().feedKeyHeld(key, on); }
    moto::BikeInputSystem* input = nullptr;
    moto::Motorbike* bike = nullptr;
};

TEST_F(Riding, TheBikeSpeedsUpBrakesAndKeepsWithinItsTopSpeed) {
    MakeBike();
    Seconds(1);
    EXPECT_NEAR(bike->currentSpeed, 30, 1.5);  // the throttle opens by itself
    // Speed is in km/h and positions in metres, hence the 3.6. Rising evenly from 0 to 30 km/h,
    // the bike averages half of that, so it covers about 4.2 m in the second.
    EXPECT_NEAR(bike->object().position().z, 30 / 3.6 / 2, 0.5);
    Seconds(10);
    EXPECT_FLOAT_EQ(bike->currentSpeed, bike->maxSpeed);
    Hold("Down");
    Seconds(1);
    // Braking takes off 90 km/h a second. The three seconds that follow are more than the rest
    // needs, and the exact 0 shows that braking does not turn into reversing.
    EXPECT_NEAR(bike->currentSpeed, bike->maxSpeed - 90, 2);
    Seconds(3);
    EXPECT_FLOAT_EQ(bike->currentSpeed, 0);
}

TEST_F(Riding, WithAHeldThrottleTheBikeRollsToAStopWhenLetGo) {
    MakeBike(moto::Motorbike::HeldThrottle);
    Seconds(1);
    EXPECT_FLOAT_EQ(bike->currentSpeed, 0);
    Hold("W");
    Seconds(2);
    EXPECT_NEAR(bike->currentSpeed, 60, 1.5);
    Hold("W", false);
    Seconds(1);
    // Rolling costs about 6 km/h a second, far less than braking: 60 falls to 54.
    EXPECT_NEAR(bike->currentSpeed, 54, 1.5);
}

TEST_F(Riding, SteeringFollowsTheStoredSteerSpeedAndStopsAtTheRoadsEdge) {
    // Stored before the bike's first frame, by the end of which the bike has taken it over.
    prefs().setFloat("SteerSpeed", 2.5f);
    MakeBike();
    Frames(1);
    EXPECT_FLOAT_EQ(bike->steerSpeed, 2.5f);
    Hold("Right");
    Seconds(1);
    EXPECT_NEAR(bike->object().position().x, 2.5f * bike->lateralPerSteer, 0.1);
    // At this rate the bike would go on past the edge, so the result is the limit and not the
    // distance steered.
    Seconds(5);
    EXPECT_NEAR(bike->object().position().x, bike->roadHalfWidth, 0.1);
}

// Space is held throughout. After 2 frames the bike does about 1 km/h, after another 1.5 s about
// 46, so the wheelie begins once the speed suffices, without a new press.
TEST_F(Riding, AWheelieNeedsSpeed) {
    MakeBike();
    Hold("Space");
    Frames(2);
    EXPECT_FALSE(bike->isWheelie);
    Seconds(1.5);
    EXPECT_TRUE(bike->isWheelie);
}

TEST_F(Riding, TheBotChangesLaneForACarAheadAndBrakesWhenBoxedIn) {
    moto::BikeBot bot;
    // The bot is driven directly with a position, a speed and the cars' positions, without a
    // scene. Lane 0 is the one at x = -1.75, so moving there from 1.75 takes a negative steer.
    bot.lanes = {-1.75f, 1.75f};
    // A car 30 m ahead in its lane: it moves to the free one.
    moto::BikeCommands c = bot.drive(engine::Vec3(1.75f, 0, 0), 60, {engine::Vec3(1.75f, 0, 30)});
    EXPECT_EQ(bot.lane, 0);
    EXPECT_LT(c.steer, 0);
    EXPECT_EQ(c.throttle, 1);
    // Both lanes blocked close ahead: it brakes.
    moto::BikeBot boxed;
    // A second bot, because the first remembers the lane it chose. At 100 km/h, about 28 m/s, gaps
    // of 12 and 14 m last only around half a second.
    boxed.lanes = {-1.75f, 1.75f};
    c = boxed.drive(engine::Vec3(1.75f, 0, 0), 100, {engine::Vec3(1.75f, 0, 12), engine::Vec3(-1.75f, 0, 14)});
    EXPECT_EQ(c.brake, 1);
    EXPECT_EQ(c.throttle, 0);
}

TEST_F(Riding, HandedToTheBotTheBikeRidesItself) {
    // In this mode the bike stands still without a key, so any speed comes from the bot. After the
    // take-back it rolls and loses speed, where an open throttle would take it towards 90.
    MakeBike(moto::Motorbike::HeldThrottle);
    input->HandToBot();
    Seconds(2);
    EXPECT_GT(bike->currentSpeed, 50);
    input->TakeBack();
    Seconds(1);
    EXPECT_LT(bike->currentSpeed, 60);
}

TEST_F(Riding, TrafficCarsDriveTheirLaneUntilSwitchedOff) {
    engine::SceneObject* o = Make("Car");
    auto* car = o->add<moto::TrafficCar>();
    car->speed = 10;
    Seconds(1);
    // A car's speed is in metres a second, unlike the bike's: 10 gives 10 m in one second.
    EXPECT_NEAR(o->position().z, 10, 0.3);
    car->setEnabled(false);
    Seconds(1);
    EXPECT_NEAR(o->position().z, 10, 0.3);
}

TEST_F(Riding, TheSpawnerKeepsTheLanesAheadFilledAndStopsWhenInactive) {
    MakeBike();
    engine::SceneObject* o = Make("TrafficSpawner");
    // Inactive while it is set up, so the spawner does not start before it has its prefabs and its
    // limit.
    o->setActive(false);
    auto* spawner = o->add<moto::TrafficSpawner>();
    spawner->cars = {engine::AssetRef{"Prefabs/Moto/Car0"}, engine::AssetRef{"Prefabs/Moto/Car1"}};
    spawner->maxCars = 12;
    o->setActive(true);
    Frames(1);
    EXPECT_EQ(spawner->carCount(), 12u);
    const auto cars = engine.findAllWithTag("Traffic Car");
    ASSERT_EQ(cars.size(), 12u);
    for (engine::SceneObject* car : cars) {
        EXPECT_GE(car->position().z, spawner->firstGap);
        EXPECT_LE(car->position().z, spawner->spawnAhead + spawner->maxGap);
    }
    // Ride on: the cars left behind go, new ones come ahead.
    bike->object().setPosition(engine::Vec3(0, 0, 1000));
    // The jump to z = 1000 leaves the whole first batch behind. The same count of 12, with no car
    // more than 40 m back, means that all of them were replaced.
    Frames(2);
    EXPECT_EQ(spawner->carCount(), 12u);
    for (engine::SceneObject* car : engine.findAllWithTag("Traffic Car")) EXPECT_GT(car->position().z, 960);
    // Switched off, the spawner leaves the count at 12 even though the bike is now 2000 m further
    // on.
    spawner->active = false;
    bike->object().setPosition(engine::Vec3(0, 0, 3000));
    Frames(2);
    EXPECT_EQ(engine.findAllWithTag("Traffic Car").size(), 12u);
}

// A time receiver that records its calls.
class TimeReceiver : public engine::Component {
public:
    void CheckpointTime(int seconds) { calls.push_back(seconds); }
    std::vector<int> calls;
};

TEST_F(Riding, CheckpointsGiveTimeAdvanceTheRoadIndexAndPlaceTheRoadAhead) {
    // The checkpoint knows its receiver only as an object handle, so the method is registered
    // under its name, before the component is added.
    engine.classes().add<TimeReceiver>("TimeReceiver").method("CheckpointTime", &TimeReceiver::CheckpointTime);
    engine::SceneObject* manager = Make("GameManager");
    auto* receiver = manager->add<TimeReceiver>();
    auto* roads = manager->add<RoadManager>();
    std::vector<moto::CheckpointTrigger*> checkpoints;
    // Three segments of 200 m lie end to end from z = 0, each with its checkpoint at its far end:
    // 200, 400 and 600.
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* segment = Make("Road" + std::to_string(i));
        segment->setTag("Road");
        segment->setPosition(engine::Vec3(0, 0, 200.0f * i));
        segment->add<moto::RoadSegment>()->length = 200;
        engine::SceneObject* end = Make("Checkpoint", segment);
        end->setLocalPosition(engine::Vec3(0, 0, 200));
        auto* c = end->add<moto::CheckpointTrigger>();
        c->checkpointSeconds = 20 + i;
        c->timeReceiver = manager->handle();
        checkpoints.push_back(c);
    }
    engine::SceneObject* rider = Make("Bike");
    rider->setTag("Player");

    rider->setPosition(engine::Vec3(0, 0, 201));
    checkpoints[0]->PassedBy(*rider);
    checkpoints[0]->PassedBy(*rider);  // once per placing
    EXPECT_EQ(receiver->calls, std::vector<int>{20});
    EXPECT_EQ(roads->roadIndex, 1);
    Frames(1);
    EXPECT_EQ(scene->findExact("Road0")->position().z, 0);  // still under the camera
    // At 201 the rider was only 1 m past the first segment's end, at 240 it is 40 m past. The
    // segment then moves behind the last one, which ends at 400 + 200 = 600.
    rider->setPosition(engine::Vec3(0, 0, 240));
    Frames(2);
    EXPECT_EQ(scene->findExact("Road0")->position().z, 600);

    checkpoints[1]->PassedBy(*rider);
    checkpoints[2]->PassedBy(*rider);
    EXPECT_EQ(roads->roadIndex, 0);  // back to the first after the last
    EXPECT_EQ(receiver->calls, (std::vector<int>{20, 21, 22}));
    // Placed ahead, the first segment's checkpoint counts again.
    checkpoints[0]->PassedBy(*rider);
    EXPECT_EQ(roads->roadIndex, 1);

    engine::SceneObject* car = Make("Car");
    car->setTag("Traffic Car");
    // This checkpoint was used up by the rider above. Armed again, it would count a pass, so the
    // unchanged four calls (20, 21, 22, 20) show that the car's tag is what rules it out.
    checkpoints[1]->Arm();
    checkpoints[1]->PassedBy(*car);
    EXPECT_EQ(receiver->calls.size(), 4u);
}

}  // namespace
}  // namespace mototest
