#pragma once
// Places the bike the player chose ("CurrentBike", an index into `cars`) at the
// spawn point when it is created, and applies the run's colour grading profile.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

#include "engine/render/ColorGrading.h"

#include <vector>

// A colour grading profile that a scene may leave out.
struct ColorProfile {
    bool set = false;
    engine::ColorGradingSettings values;
};
std::string ReadValue(const engine::Json& j, ColorProfile& out, engine::LoadContext& ctx);

class SpawnPoint : public engine::Component {
public:
    std::vector<engine::AssetRef> cars;
    ColorProfile colorProfile;

    static void Describe(engine::ClassBuilder<SpawnPoint>& c);

protected:
    void onCreate() override;
};
