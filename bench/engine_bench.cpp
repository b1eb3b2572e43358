// The runtime core's costs: per-frame steps of many components, many routines
// waiting, loading scenes of 1,000 to 100,000 objects (nested with components and
// references, plain, and box colliders on a grid: the time per object stays about the
// same), the first frames after the grid loaded, and an empty frame.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "tests/engine/TempAssets.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace {

using coretest::TempAssets;

constexpr double kFrame = 1.0 / 60;

// "O12": appended, since g++ 12 warns wrongly about "O" + std::to_string(12) at -O2.
std::string Numbered(const char* prefix, int i) {
    std::string s(prefix);
    s += std::to_string(i);
    return s;
}

class Ticker : public engine::Component {
public:
    int ticks = 0;

protected:
    void onFrame() override { ++ticks; }
};

class Stats : public engine::Component {
public:
    int level = 0;
    float speed = 0;
    std::string label;
    engine::Vec3 offset{0};
    engine::Handle<engine::SceneObject> target;
};

std::unique_ptr<engine::Engine> MakeEngine(const TempAssets& assets) {
    auto e = std::make_unique<engine::Engine>(assets.dir());
    e->log().setStderr(false);
    e->classes().add<Ticker>("Ticker");
    e->classes()
        .add<Stats>("Stats")
        .field("level", &Stats::level)
        .field("speed", &Stats::speed)
        .field("label", &Stats::label)
        .field("offset", &Stats::offset)
        .field("target", &Stats::target);
    return e;
}

// ns per onFrame call: the time of a whole frame divided by the number of components.
void BM_FramePerComponent(benchmark::State& state) {
    TempAssets assets;
    auto e = MakeEngine(assets);
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) e->activeScene()->createObject(Numbered("T", i))->add<Ticker>();
    e->frame(kFrame);
    for (auto _ : state) e->frame(kFrame);
    state.counters["per_onFrame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerComponent)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true);

engine::Routine WaitLong() {
    while (true) co_await engine::WaitSeconds{1e6};
}

// The frame cost of 10,000 routines waiting seconds of game time, per 1,000 of them
// (the frame's own fixed cost included; see BM_EmptyFrame).
void BM_WaitingRoutines(benchmark::State& state) {
    TempAssets assets;
    auto e = MakeEngine(assets);
    const auto n = static_cast<int>(state.range(0));
    engine::SceneObject* owner = e->activeScene()->createObject("Owner");
    auto* host = owner->add<Stats>();  // no per-frame step of its own
    for (int i = 0; i < n; ++i) host->startRoutine(WaitLong());
    e->frame(kFrame);
    for (auto _ : state) e->frame(kFrame);
    state.counters["per_frame_per_1000"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n / 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaitingRoutines)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true);

// A scene file of `n` objects: roots of ten objects each (a parent and nine children),
// every object with a component of five fields, one of them a reference.
std::string SceneOf(int n) {
    nlohmann::json objects = nlohmann::json::array();
    for (int root = 0; root * 10 < n; ++root) {
        auto make = [&](int i) {
            return nlohmann::json{{"name", Numbered("O", i)},
                                  {"position", {i, 0.5, -i}},
                                  {"components",
                                   {{{"class", "Stats"},
                                     {"level", i},
                                     {"speed", 1.5},
                                     {"label", Numbered("object ", i)},
                                     {"offset", {1, 2, 3}},
                                     {"target", Numbered("O", root * 10)}}}}};
        };
        nlohmann::json parent = make(root * 10);
        parent["children"] = nlohmann::json::array();
        for (int c = 1; c < 10 && root * 10 + c < n; ++c) parent["children"].push_back(make(root * 10 + c));
        objects.push_back(parent);
    }
    return nlohmann::json{{"objects", objects}}.dump(1);
}

// A scene file of `n` root objects with nothing but a name and a place; with
// `colliders`, each has a box collider, the objects spread on a square grid.
std::string PlainSceneOf(int n, bool colliders) {
    nlohmann::json objects = nlohmann::json::array();
    const int side = static_cast<int>(std::ceil(std::sqrt(n)));
    for (int i = 0; i < n; ++i) {
        nlohmann::json o{{"name", Numbered("P", i)}, {"position", {2 * (i % side), 0, 2 * (i / side)}}};
        if (colliders) o["components"] = {{{"class", "BoxCollider"}}};
        objects.push_back(std::move(o));
    }
    return nlohmann::json{{"objects", objects}}.dump();
}

void LoadRepeatedly(benchmark::State& state, const std::string& text) {
    TempAssets assets;
    assets.write("scenes/big.json", text);
    auto e = MakeEngine(assets);
    engine::RegisterPhysicsClasses(e->classes());
    e->setBuildList({"scenes/big.json"});
    for (auto _ : state) {
        if (!e->loadSceneNow(0)) {
            state.SkipWithError("the scene did not load");
            break;
        }
        state.PauseTiming();
        e->createScene("Empty");
        e->frame(kFrame);  // frees what the unload left for the end of the frame
        state.ResumeTiming();
    }
    state.counters["us_per_object"] = benchmark::Counter(
        static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LoadScene(benchmark::State& state) { LoadRepeatedly(state, SceneOf(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_LoadScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_LoadPlainScene(benchmark::State& state) {
    LoadRepeatedly(state, PlainSceneOf(static_cast<int>(state.range(0)), false));
}
BENCHMARK(BM_LoadPlainScene)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_LoadColliderGrid(benchmark::State& state) {
    LoadRepeatedly(state, PlainSceneOf(static_cast<int>(state.range(0)), true));
}
BENCHMARK(BM_LoadColliderGrid)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The first three frames after the collider grid loaded: by the third, the physics has
// moved every object that stood still into its tree of fixed objects.
void BM_ColliderGridFirstFrames(benchmark::State& state) {
    TempAssets assets;
    assets.write("scenes/big.json", PlainSceneOf(static_cast<int>(state.range(0)), true));
    auto e = MakeEngine(assets);
    engine::RegisterPhysicsClasses(e->classes());
    e->setBuildList({"scenes/big.json"});
    for (auto _ : state) {
        state.PauseTiming();
        const bool loaded = e->loadSceneNow(0);
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the scene did not load");
            break;
        }
        for (int i = 0; i < 3; ++i) e->frame(kFrame);
        state.PauseTiming();
        e->createScene("Empty");
        e->frame(kFrame);
        state.ResumeTiming();
    }
    state.counters["us_per_object"] = benchmark::Counter(
        static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ColliderGridFirstFrames)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_EmptyFrame(benchmark::State& state) {
    TempAssets assets;
    auto e = MakeEngine(assets);
    e->frame(kFrame);
    for (auto _ : state) e->frame(kFrame);
}
BENCHMARK(BM_EmptyFrame)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
