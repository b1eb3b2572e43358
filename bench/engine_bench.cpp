// The runtime core's costs: per-frame steps of many components, many routines
// waiting, loading a scene of 1,000 objects, and an empty frame.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "tests/engine/TempAssets.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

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

void BM_LoadScene(benchmark::State& state) {
    TempAssets assets;
    assets.write("scenes/big.json", SceneOf(static_cast<int>(state.range(0))));
    auto e = MakeEngine(assets);
    e->setBuildList({"scenes/big.json"});
    for (auto _ : state) {
        if (!e->loadSceneNow(0)) state.SkipWithError("the scene did not load");
        state.PauseTiming();
        e->createScene("Empty");
        e->frame(kFrame);  // frees what the unload left for the end of the frame
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadScene)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_EmptyFrame(benchmark::State& state) {
    TempAssets assets;
    auto e = MakeEngine(assets);
    e->frame(kFrame);
    for (auto _ : state) e->frame(kFrame);
}
BENCHMARK(BM_EmptyFrame)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
