// Drawing a frame of the game at 720 x 1280 on Mesa's software renderer (no GPU, no
// display): the main menu, and the match from the plane, on the ground and in a
// fight. The game is played headless to the moment measured; each iteration then
// draws one frame and waits for it to be finished. The match frames are measured at
// each quality level (argument 0 low, 1 medium, 2 high); LP_NUM_THREADS=2 gives the
// figure of a 2-core machine. Their time is the frame's (wall clock), their CPU that
// of the whole process (the software renderer's threads with it): on a loaded machine
// the CPU time tells a change's cost better than the wall clock.
// Target for the landed match at medium: under 16.67 ms (60 frames a second without
// a GPU) with 2 threads.
#include "engine/core/Engine.h"
#include "engine/gl/HeadlessContext.h"
#include "engine/gl/Renderer.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/RenderSettings.h"
#include "game/GameRunner.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Plays `scenario` (JSON text) to its end, lets `prepare` change what is drawn, then
// times drawing the state it left.
void DrawAfter(benchmark::State& state, const std::string& scenario, const char* scene,
               const std::function<void(engine::Engine&)>& prepare = {},
               engine::Quality quality = engine::Quality::Medium) {
    const fs::path file = fs::temp_directory_path() / ("battlefall-render-bench-" + std::to_string(getpid()) + ".json");
    std::ofstream(file) << scenario;
    RunOptions options;
    options.scenario = file.string();
    if (scene) options.scene = scene;
    GameRunner runner(options);
    const GameRunner::Result result = runner.run();
    fs::remove(file);
    if (result.status != kExitDone) {
        state.SkipWithError(result.message.c_str());
        return;
    }
    if (prepare) prepare(*runner.engine());
    runner.engine()->service<engine::RenderSettings>().quality = quality;
    engine::HeadlessContext context;
    std::string error;
    if (!context.open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Renderer renderer(*runner.engine());
    if (!renderer.init(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    renderer.draw(720, 1280);  // textures and texts made once, as in a running game
    glFinish();
    for (auto _ : state) {
        renderer.draw(720, 1280);
        glFinish();
    }
}

void BM_DrawMenu(benchmark::State& state) {
    DrawAfter(state, R"({"prefs": {"IsAgree": 1}, "steps": [
        {"wait_for": {"screen": "StartUI"}, "timeout": 30}, {"click": "StartUI/Background/StartGame"},
        {"wait_for": {"screen": "MainUI"}, "timeout": 5}, {"wait": 1}]})", nullptr);
}
BENCHMARK(BM_DrawMenu)->Unit(benchmark::kMillisecond);

engine::Quality QualityArg(const benchmark::State& state, int index) {
    return static_cast<engine::Quality>(std::clamp(static_cast<int>(state.range(index)), 0, 2));
}

void BM_DrawMatch(benchmark::State& state) {
    DrawAfter(state, R"({"steps": [{"wait": 3}]})", "match", {}, QualityArg(state, 0));
}
BENCHMARK(BM_DrawMatch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// On the ground after the descent: the character, the enemies in view, the whole
// HUD; at each quality (first argument), with the blob shadows (second argument 1)
// and without them (0), for their cost.
constexpr const char* kLanded = R"({"prefs": {"IsAgree": 1}, "steps": [
    {"wait_for": {"active": "Canvas/HUD/freefall_btn"}, "timeout": 10}, {"click": "Canvas/HUD/freefall_btn"},
    {"wait_for": {"active": "Canvas/HUD/shoot_btn2"}, "timeout": 90}, {"wait": 2})";

void BM_DrawMatchLanded(benchmark::State& state) {
    const bool shadows = state.range(1) != 0;
    DrawAfter(state, std::string(kLanded) + "]}", "match",
              [shadows](engine::Engine& e) {
                  if (!shadows)
                      for (engine::BlobShadow* b : e.findComponents<engine::BlobShadow>()) b->setEnabled(false);
              },
              QualityArg(state, 0));
}
BENCHMARK(BM_DrawMatchLanded)
    ->ArgsProduct({{0, 1, 2}, {1}})
    ->Args({0, 0})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A fight: a dozen enemies brought in around the landed player, the bot shooting.
void BM_DrawMatchFight(benchmark::State& state) {
    DrawAfter(state, std::string(kLanded) + R"(,
        {"call": {"object": "EnemySpawner", "component": "EnemySpawner", "method": "SpawnNearPlayer", "arg": 12}},
        {"wait": 1.1}, {"bot": true}, {"wait": 1.5}]})", "match", {}, QualityArg(state, 0));
}
BENCHMARK(BM_DrawMatchFight)->DenseRange(0, 2)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
