// The AI's costs: building the match map's navigation mesh (done at every match
// start) and a frame of the match with its enemies walking, looking and fighting.
#include "app/DataItem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/CharacterMotor.h"
#include "framework/EnemySpawner.h"
#include "framework/NavMesh.h"
#include "framework/NavMeshSurface.h"
#include "game/GameClasses.h"

#include <benchmark/benchmark.h>

namespace {

struct MatchScene {
    MatchScene() {
        engine.log().setStderr(false);
        RegisterGameClasses(engine.classes());
        engine.setBuildList({"scenes/match.json"});
        scene = engine.loadSceneNow(0);
    }
    engine::Engine engine;
    engine::Scene* scene = nullptr;
};

// The match map's shapes collected from the scene and built into a mesh; the
// arguments are the cell size in tenths of a metre and the detail sampling in cells.
void BM_NavMeshBuildOfTheMatchMap(benchmark::State& state) {
    MatchScene match;
    if (!match.scene) return state.SkipWithError("the match scene did not load");
    NavMeshSettings settings;
    settings.cellSize = state.range(0) / 10.0f;
    settings.detailSampleDistance = static_cast<float>(state.range(1));
    int polygons = 0;
    for (auto _ : state) {
        NavMesh mesh;
        std::string error;
        if (!mesh.Build(NavMeshSurface::Collect(*match.scene), settings, error)) return state.SkipWithError(error.c_str());
        polygons = mesh.polygonCount();
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavMeshBuildOfTheMatchMap)->Args({15, 6})->Args({10, 6})->Unit(benchmark::kMillisecond);

// One frame (1/60 s) of the match after the landing, with `enemies` spawned, all
// alive for the whole run: a stand-in player that cannot die stands at the centre,
// so the enemies near it see it and shoot while the others wander. Without enemies
// it is the rest of the match's frame, so the difference is the enemies' cost.
void BM_MatchFrameWithEnemies(benchmark::State& state) {
    MatchScene match;
    if (!match.scene) return state.SkipWithError("the match scene did not load");
    const int enemies = static_cast<int>(state.range(0));
    EnemySpawner* spawner = match.engine.findComponent<EnemySpawner>();
    if (!spawner) return state.SkipWithError("no spawner in the match scene");
    spawner->maxEnemies = enemies;
    // The scene's own player waits in the plane; the stand-in takes its tag.
    if (engine::SceneObject* waiting = match.engine.findAny("Player")) waiting->setTag("Untagged");
    engine::SceneObject* player = match.scene->createObject("Target");
    player->setTag("Player");
    player->add<engine::Rigidbody>()->setMass(70);
    auto* capsule = player->add<engine::CapsuleCollider>();
    capsule->setRadius(0.3f);
    capsule->setHeight(1.8f);
    capsule->setCenter(engine::Vec3(0, 0.9f, 0));
    auto* motor = player->add<CharacterMotor>();
    motor->maxHealth = motor->currentHealth = 1e9f;
    match.engine.frame(1.0 / 60);
    DataItem::Instance->isGameStart = true;
    for (int i = 0; i < 120; ++i) match.engine.frame(1.0 / 60);
    if (spawner->alive() != enemies) return state.SkipWithError("the enemies did not all spawn");
    for (auto _ : state) match.engine.frame(1.0 / 60);
    state.counters["alive"] = spawner->alive();
}
BENCHMARK(BM_MatchFrameWithEnemies)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
