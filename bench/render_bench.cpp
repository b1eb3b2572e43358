// Drawing a frame of the game at 720 x 1280 on Mesa's software renderer (no GPU, no
// display): the main menu, and the match. The game is played headless to the moment
// measured; each iteration then draws one frame and waits for it to be finished.
// Target for the match: under 16.67 ms (60 frames a second without a GPU).
#include "engine/core/Engine.h"
#include "engine/gl/HeadlessContext.h"
#include "engine/gl/Renderer.h"
#include "game/GameRunner.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Plays `scenario` (JSON text) to its end, then times drawing the state it left.
void DrawAfter(benchmark::State& state, const std::string& scenario, const char* scene) {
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

void BM_DrawMatch(benchmark::State& state) {
    DrawAfter(state, R"({"steps": [{"wait": 3}]})", "match");
}
BENCHMARK(BM_DrawMatch)->Unit(benchmark::kMillisecond);

}  // namespace
