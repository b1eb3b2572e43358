#pragma once
// The traffic spawner: keeps up to `maxCars` traffic cars on the lanes ahead of the
// bike (the object tagged "Player"), each lane's cars `minGap` to `maxGap` metres
// apart, and removes the cars left `removeBehind` metres behind it. While `active`
// is false it neither adds nor removes cars.
//
// Cars are made from the templates of `cars`, picked and spaced by a pseudo-random
// sequence from `seed`, so that a run is the same every time. With a two-way drive
// type ("SelectedDriveType" 2 or 3) the lanes of `oncomingLanes` drive towards the
// bike.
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
    float carHeight = 0.75f;  // Y of a new car
    int seed = 1;

    // Cars alive that this spawner made.
    size_t carCount() const;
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
};

}  // namespace moto
