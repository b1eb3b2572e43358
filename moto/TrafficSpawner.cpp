/*
 * Fills the road ahead of the bike lane by lane. The first frame seeds the random sequence and
 * gives each lane a Z place for its next car; each frame drops the cars left behind, then spawns
 * at the nearest place until the car limit or the far end of the window is reached. Spawning may
 * push a lane's place forward, and the next gap is added to the result. The places and the random
 * sequence carry over between frames, so the order of the draws shapes the run.
 */
#include "moto/TrafficSpawner.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/ResourceStore.h"
#include "moto/Traffic.h"
#include "moto/TrafficCar.h"

#include <algorithm>
#include <cmath>

namespace moto {

void TrafficSpawner::Describe(engine::ClassBuilder<TrafficSpawner>& c) {
    c.field("active", &TrafficSpawner::active)
        .field("cars", &TrafficSpawner::cars)
        .field("lanes", &TrafficSpawner::lanes)
        .field("oncomingLanes", &TrafficSpawner::oncomingLanes)
        .field("maxCars", &TrafficSpawner::maxCars)
        .field("spawnAhead", &TrafficSpawner::spawnAhead)
        .field("removeBehind", &TrafficSpawner::removeBehind)
        .field("firstGap", &TrafficSpawner::firstGap)
        .field("minGap", &TrafficSpawner::minGap)
        .field("maxGap", &TrafficSpawner::maxGap)
        .field("minSpeed", &TrafficSpawner::minSpeed)
        .field("maxSpeed", &TrafficSpawner::maxSpeed)
        .field("carHeight", &TrafficSpawner::carHeight)
        .field("seed", &TrafficSpawner::seed)
        .field("denseDistance", &TrafficSpawner::denseDistance)
        .field("denseGapScale", &TrafficSpawner::denseGapScale);
}

size_t TrafficSpawner::carCount() const {
    return static_cast<size_t>(std::count_if(spawned_.begin(), spawned_.end(), [](auto& h) { return h.get(); }));
}

// A value in [lo, hi) from the spawner's own sequence (the same on every platform).
float TrafficSpawner::next(float lo, float hi) {
    // The largest remainder, 9999, gives 0.9999 of the range, which keeps `hi` out. With 25 and
    // 90, a remainder of 5000 gives 57.5.
    return lo + (hi - lo) * static_cast<float>(random_() % 10000u) / 10000.0f;
}

void TrafficSpawner::onFirstFrame() {
    random_.seed(static_cast<uint32_t>(seed));
    const int driveType = engine().prefs().getInt("SelectedDriveType");
    twoWay_ = driveType == 2 || driveType == 3;
    engine::SceneObject* player = engine().findWithTag("Player");
    const float start = player ? player->position().z : object().position().z;
    startZ_ = start;
    nextZ_.clear();
    for (size_t i = 0; i < lanes.size(); ++i) nextZ_.push_back(start + firstGap + next(0, maxGap));
}

void TrafficSpawner::onFrame() {
    if (!active || cars.empty() || lanes.empty()) return;
    engine::SceneObject* player = engine().findWithTag("Player");
    if (!player) return;
    const float z = player->position().z;

    for (auto& h : spawned_)
        if (engine::SceneObject* car = h.get(); car && car->position().z < z - removeBehind) car->destroy();
    // Cars destroyed just above leave the list at once, so their slots under `maxCars` are free in
    // this same frame.
    std::erase_if(spawned_, [](auto& h) { return !h.get() || h->destroyPending(); });

    // Fill the lane whose next place is nearest first, so that lanes fill evenly.
    while (static_cast<int>(spawned_.size()) < maxCars) {
        const size_t lane = static_cast<size_t>(std::min_element(nextZ_.begin(), nextZ_.end()) - nextZ_.begin());
        if (nextZ_[lane] > z + spawnAhead) break;
        // A lane's place can fall behind while `maxCars` holds spawning back and the bike rides
        // on.
        if (nextZ_[lane] < z + firstGap) nextZ_[lane] = z + firstGap;  // never next to the bike
        spawn(lane);
        nextZ_[lane] += next(minGap, maxGap) * gapScale(z - startZ_);
    }
}

bool TrafficSpawner::isOncoming(size_t laneIndex) const {
    return twoWay_ &&
           std::find(oncomingLanes.begin(), oncomingLanes.end(), static_cast<int>(laneIndex)) != oncomingLanes.end();
}

// At 2000 m with the defaults the share is 0.5 and the scale 1 - 0.55 × 0.5 = 0.725, so a 40 m gap
// becomes 29 m. A zero or negative `denseDistance` keeps the gaps at full size.
float TrafficSpawner::gapScale(float ridden) const {
    if (denseDistance <= 0) return 1;
    const float share = std::clamp(ridden / denseDistance, 0.0f, 1.0f);
    return 1 + (denseGapScale - 1) * share;
}

void TrafficSpawner::spawn(size_t lane) {
    // Past any car in the lane near the place (one slowed down, or come back).
    constexpr float kClear = 9;  // metres from a car's middle to the new one's
    const std::vector<VehicleState>& traffic = Traffic::Of(engine()).states();
    // Moving past one car can land the place on another already checked, so the scan repeats until
    // a pass moves nothing. Each move is forward, so this ends. A car of half length 2 at Z 100
    // has a reach of 11: a place at 95 moves to 111.5.
    for (bool moved = true; moved;) {
        moved = false;
        for (const VehicleState& s : traffic) {
            const float reach = kClear + s.box.half.z;
            if (s.player || std::fabs(s.box.center.x - lanes[lane]) > 1.5f || std::fabs(s.box.center.z - nextZ_[lane]) >= reach)
                continue;
            nextZ_[lane] = s.box.center.z + reach + 0.5f;
            moved = true;
        }
    }
    const engine::AssetRef& path = cars[random_() % cars.size()];
    engine::SceneObject* car = engine().resources().instantiate(path.path, nullptr);
    if (!car) {
        active = false;  // the error is in the log; a broken template would repeat it every frame
        return;
    }
    const bool oncoming = isOncoming(lane);
    car->setPosition(engine::Vec3(lanes[lane], carHeight, nextZ_[lane]));
    car->setEuler(engine::Vec3(0, oncoming ? 180 : 0, 0));
    if (auto* driver = car->get<TrafficCar>()) {
        driver->speed = next(minSpeed, maxSpeed);
        driver->direction = oncoming ? -1 : 1;
        driver->lanes.clear();
        // Only lanes of the car's own direction are handed over, so that a lane change does not
        // lead into opposing traffic.
        for (size_t i = 0; i < lanes.size(); ++i)
            if (isOncoming(i) == oncoming) driver->lanes.push_back(lanes[i]);
    }
    spawned_.push_back(car->handle());
}

}  // namespace moto
