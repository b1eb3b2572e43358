// The motorbike run: the Highway scene with 40 traffic cars and the bike at full
// speed in a lane kept free of traffic, on an untimed drive type, so that every frame
// carries the whole run (bike, traffic, spawner, road, checkpoints, score gates,
// HUD). Time per frame of 1/60 s on one core; the goal is at most 1% of a 16.67 ms
// frame.
#include "bike/BikeClasses.h"
#include "bike/CollisionController.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Preferences.h"
#include "game/GameClasses.h"
#include "moto/Motorbike.h"
#include "moto/TrafficSpawner.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

namespace {

constexpr double kFrame = 1.0 / 60;

struct HighwayRun {
    HighwayRun() : dataDir(std::filesystem::temp_directory_path() / ("battlefall-bike-bench-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dataDir);
        engine.log().setStderr(false);
        engine.log().keepLines(false);
        engine.setPrefs(std::make_unique<engine::Preferences>(dataDir, &engine.log()));
        engine.prefs().setInt("SelectedDriveType", 1);
        RegisterGameClasses(engine.classes());
        ConnectBikeShops(engine);
        engine.setBuildList({"scenes/Highway.json"});
        engine.loadSceneNow(0);
        engine::SceneObject* player = engine.findWithTag("Player");
        bike = player->get<moto::Motorbike>();
        player->get<CollisionController>()->deadVelocity = 1e9f;
        // The bike rides straight on in its lane (X 1.75) with the throttle open; the
        // traffic keeps to the three others.
        spawner = engine.findComponent<moto::TrafficSpawner>();
        spawner->lanes = {-5.25f, -1.75f, 5.25f};
        spawner->minGap = 15;  // dense enough that the three lanes hold all 40 cars
        spawner->maxGap = 35;
        for (int i = 0; i < 600; ++i) engine.frame(kFrame);  // traffic spawned, bike at top speed
    }
    ~HighwayRun() { std::filesystem::remove_all(dataDir); }
    std::filesystem::path dataDir;
    engine::Engine engine;
    moto::Motorbike* bike = nullptr;
    moto::TrafficSpawner* spawner = nullptr;
};

void BM_HighwayFrame(benchmark::State& state) {
    HighwayRun run;
    double speed = 0;
    long frames = 0;
    for (auto _ : state) {
        run.engine.frame(kFrame);
        speed += run.bike->currentSpeed;
        ++frames;
    }
    state.counters["cars"] = static_cast<double>(run.spawner->carCount());
    state.counters["km/h"] = frames ? speed / static_cast<double>(frames) : 0;
    state.counters["share_of_frame_%"] =
        benchmark::Counter(static_cast<double>(frames) / (60 * 100), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HighwayFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace
