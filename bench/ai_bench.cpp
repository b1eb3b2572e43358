// The AI's costs: building the match map's navigation mesh (done at every match
// start) and a frame of the match with its enemies walking, looking and fighting.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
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

}  // namespace
