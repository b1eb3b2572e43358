#pragma once
// The traffic spawner: keeps up to `maxCars` traffic cars on the lanes ahead of the
// bike (the object tagged "Player"), each lane's cars `minGap` to `maxGap` metres
// apart, and removes the cars left `removeBehind` metres behind it. While `active`
// is false it neither adds nor removes cars.
//
// Cars are made from the templates of `cars`, picked and spaced by a pseudo-random
// sequence from `seed`, so that a run is the same every time. With a two-way drive
// type ("SelectedDriveType" 2 or 3) the lanes of `oncomingLanes` drive towards the
// bike. Each car may change between the lanes of its own direction.
//
// The traffic grows denser the further the bike rides: the gaps between new cars
// shrink in proportion to the distance from the start, to `denseGapScale` of their
// size at `denseDistance` metres and beyond. A new car never lands on one already
// in its lane: its place moves on until it is clear.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <random>
#include <vector>

namespace moto {

class TrafficSpawner : public engine::Component {
public:
    bool active = true;
    std::vector<engine::AssetRef> cars;
    std::vector<float> lanes{-5.25f, -1.75f, 1.75f, 5.25f};
    std::vector<int> oncomingLanes{0, 1};
    int maxCars = 40;
    float spawnAhead = 320;   // metres ahead of the bike that are kept filled
    float removeBehind = 40;
    float firstGap = 50;      // the first cars start this far ahead of the bike
    float minGap = 25;
    float maxGap = 90;
    float minSpeed = 10;      // m/s
    float maxSpeed = 17;
    float carHeight = 0.1f;   // Y of a new car
    int seed = 1;
    float denseDistance = 4000;  // metres
    float denseGapScale = 0.45f;

    // Cars alive that this spawner made.
    size_t carCount() const;
    // True in a two-way drive type (read at the first frame).
    bool twoWay() const { return twoWay_; }
    // True when `laneIndex` drives towards the bike in this run.
    bool isOncoming(size_t laneIndex) const;
    // The share of the gaps' size at `ridden` metres from the start.
    float gapScale(float ridden) const;
    static void Describe(engine::ClassBuilder<TrafficSpawner>& c);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    float next(float lo, float hi);
    void spawn(size_t lane);
    std::vector<engine::Handle<engine::SceneObject>> spawned_;
    std::vector<float> nextZ_;  // where each lane's next car goes
    std::mt19937 random_;
    bool twoWay_ = false;
    float startZ_ = 0;
};

}  // namespace moto
