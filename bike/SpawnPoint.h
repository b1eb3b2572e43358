#pragma once
// Places the bike the player chose ("CurrentBike", an index into `cars`) at the
// spawn point when it is created, and applies the run's colour grading profile.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

#include <vector>

class SpawnPoint : public engine::Component {
public:
    std::vector<engine::AssetRef> cars;

    static void Describe(engine::ClassBuilder<SpawnPoint>& c);

protected:
    void onCreate() override;
};
