// How the traffic drives: distance kept to the vehicle ahead, lane changes with a
// signal and a gap, and traffic that grows denser along the road.
#include "MotoTestSupport.h"

#include "engine/physics/Collider.h"
#include "moto/Traffic.h"
#include "moto/TrafficCar.h"
#include "moto/TrafficSpawner.h"

#include <cmath>
#include <map>

namespace mototest {
namespace {

// Runs traffic frame by frame and measures how cars keep their distance, change lanes and fill the
// road. The first two tests build cars by hand, with a collider, two signal lamps and an optional
// list of lanes, and compare gaps, speeds and sideways positions; a car held up by a slower one
// either follows it or signals and moves over. The last test leaves the making of cars to the
// spawner and counts those ahead of the bike at two places. Cars travel towards +Z.
class TrafficDriving : public MotoTest {
protected:
    // A car 4 m long and 2 m wide at (x, z), cruising at `speed` m/s.
    moto::TrafficCar* Car(float x, float z, float speed, std::vector<float> lanes = {}) {
        engine::SceneObject* o = Make("Car" + std::to_string(++made_));
        o->setTag("Traffic Car");
        o->setPosition(engine::Vec3(x, 0, z));
        o->add<engine::BoxCollider>()->setSize(engine::Vec3(2, 1.5f, 4));
        auto* car = o->add<moto::TrafficCar>();
        car->speed = speed;
        car->lanes = std::move(lanes);
        // The pairs tie a lamp's object name to the car's handle field, so one loop makes both
        // lamps. They start dark, so a lamp seen lit later was switched on during the run.
        for (auto [name, field] : {std::pair{"SignalLeft", &moto::TrafficCar::leftSignal},
                                   std::pair{"SignalRight", &moto::TrafficCar::rightSignal}}) {
            engine::SceneObject* lamp = Make(name, o);
            lamp->setActive(false);
            car->*field = lamp->handle();
        }
        return car;
    }
    // Measured from bumper to bumper: two 4 m cars centred at z 0 and 40 are 38 - 2 = 36 m apart.
    // Overlapping cars give a negative gap.
    static float Gap(const moto::TrafficCar& behind, const moto::TrafficCar& ahead) {
        return moto::VehicleFootprint(ahead.object()).minZ() - moto::VehicleFootprint(behind.object()).maxZ();
    }
    int made_ = 0;
};

TEST_F(TrafficDriving, ACarCatchingUpKeepsItsDistanceAndStopsBehindACarThatStops) {
    moto::TrafficCar* slow = Car(1.75f, 40, 8);
    moto::TrafficCar* fast = Car(1.75f, 0, 17);
    float closest = 1e9f;
    for (int f = 0; f < 60 * 20; ++f) {
        Frames(1);
        closest = std::min(closest, Gap(*fast, *slow));
    }
    EXPECT_GE(closest, fast->minGap * 0.8f);
    EXPECT_NEAR(fast->currentSpeed(), 8, 0.3) << "it follows at the speed of the car ahead";
    // The following distance grows with speed: a fixed minGap plus what the car covers in headway
    // seconds, here at 8 m/s.
    EXPECT_NEAR(Gap(*fast, *slow), fast->minGap + fast->headway * 8, 1.5);
    EXPECT_EQ(fast->object().position().x, 1.75f) << "with no lane to change to it stays in its own";

    // The car ahead stops dead (switched off: a knocked car); the one behind stops too.
    slow->setEnabled(false);
    // Switching off the component leaves the object with its tag and collider on the road, so it
    // is still an obstacle to stop behind.
    Seconds(6);
    EXPECT_NEAR(fast->currentSpeed(), 0, 0.05);
    EXPECT_GE(Gap(*fast, *slow), fast->minGap * 0.8f);
    EXPECT_LE(Gap(*fast, *slow), fast->minGap * 1.5f);
}

TEST_F(TrafficDriving, AHeldUpCarSignalsThenChangesLaneWhenThereIsRoomAndOnlyThen) {
    struct Case {
        const char* name;
        bool blocked;  // a car beside it in the other lane
    };
    for (Case c : {Case{"free lane", false}, Case{"lane taken", true}}) {
        SCOPED_TRACE(c.name);
        for (engine::SceneObject* car : engine.findAllWithTag("Traffic Car")) car->destroy();
        // One frame lets the removal take effect before new cars are placed on the same spots.
        Frames(1);
        moto::TrafficCar* slow = Car(1.75f, 30, 8);
        moto::TrafficCar* fast = Car(1.75f, 0, 16, {1.75f, 5.25f});
        // It covers z 0 to 4 against the held-up car's -2 to 2. At a steady 9 m/s it also stays
        // near for the whole 12 s, reaching z 110 while the slow car reaches 126.
        if (c.blocked) Car(5.25f, 2, 9);
        double signalledAt = -1;
        std::map<std::string, bool> lit;  // seen lit, per indicator
        for (int f = 0; f < 60 * 12; ++f) {
            Frames(1);
            if (signalledAt < 0 && fast->signalSide() != 0) signalledAt = engine.time().time;
            if (fast->manoeuvre() == moto::TrafficCar::Manoeuvre::Signalling) {
                EXPECT_EQ(fast->object().position().x, 1.75f) << "it moves across only after signalling";
            }
            // Gathered over the whole run, because the lamp is dark again once the change is over
            // and a look at the end would miss it.
            for (const char* name : {"SignalLeft", "SignalRight"})
                lit[name] = lit[name] || fast->object().findPath(name)->activeSelf();
        }
        if (c.blocked) {
            EXPECT_EQ(fast->object().position().x, 1.75f);
            EXPECT_GE(Gap(*fast, *slow), fast->minGap * 0.8f);
            EXPECT_FALSE(lit["SignalRight"]);
        } else {
            ASSERT_GE(signalledAt, 0);
            EXPECT_EQ(fast->signalSide(), 0) << "the change is over";
            EXPECT_FLOAT_EQ(fast->object().position().x, 5.25f);
            EXPECT_TRUE(lit["SignalRight"]) << "going forward, +X is its right";
            EXPECT_FALSE(lit["SignalLeft"]);
            EXPECT_GT(fast->object().position().z, slow->object().position().z) << "it overtook";
            EXPECT_FALSE(fast->object().findPath("SignalRight")->activeSelf());
        }
    }
}

TEST_F(TrafficDriving, TheTrafficGrowsDenserAlongTheRoadAndNoNewCarLandsOnAnother) {
    engine::SceneObject* bike = Make("Bike");
    bike->setTag("Player");
    engine::SceneObject* o = Make("TrafficSpawner");
    // Kept inactive until its car list and limit are set, so that it starts with them.
    o->setActive(false);
    auto* spawner = o->add<moto::TrafficSpawner>();
    spawner->cars = {engine::AssetRef{"Prefabs/Moto/Car0"}, engine::AssetRef{"Prefabs/Moto/Car2"}};
    spawner->maxCars = 200;
    o->setActive(true);
    EXPECT_FLOAT_EQ(spawner->gapScale(0), 1);
    // Halfway to denseDistance the scale is the mean of 1 and denseGapScale; beyond that distance
    // it stays at denseGapScale.
    EXPECT_FLOAT_EQ(spawner->gapScale(spawner->denseDistance / 2), (1 + spawner->denseGapScale) / 2);
    EXPECT_FLOAT_EQ(spawner->gapScale(spawner->denseDistance * 3), spawner->denseGapScale);

    auto carsAhead = [&](float z) {
        size_t n = 0;
        std::vector<moto::Footprint> boxes;
        for (engine::SceneObject* car : engine.findAllWithTag("Traffic Car")) {
            const moto::Footprint f = moto::VehicleFootprint(*car);
            if (f.center.z < z) continue;
            for (const moto::Footprint& other : boxes) {
                // Centres less than 1 m apart sideways count as the same lane. Lengthwise, two
                // cars overlap when their centres are closer than the sum of their half lengths,
                // which is 4 m for two 4 m cars.
                if (std::fabs(other.center.x - f.center.x) < 1 && std::fabs(other.center.z - f.center.z) < other.half.z + f.half.z)
                    ADD_FAILURE() << "two cars on each other at z " << f.center.z;
            }
            boxes.push_back(f);
            ++n;
        }
        return n;
    };
    Frames(1);
    const size_t atStart = carsAhead(0);
    // The bike jumps far down the road, and the spawner gets two frames to fill the stretch ahead
    // of it.
    bike->setPosition(engine::Vec3(0, 0, 6000));
    Frames(2);
    const size_t farOn = carsAhead(6000);
    // If 20 cars were counted at the start, at least 32 would be needed here.
    EXPECT_GE(static_cast<double>(farOn), 1.6 * static_cast<double>(atStart)) << atStart << " then " << farOn;
}

}  // namespace
}  // namespace mototest
