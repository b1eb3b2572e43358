// The real match scene, per frame: the player (played by the bot) and the enemies
// fighting, the HUD, the maps and the circle, after the descent. Every character is
// made unkillable first so that the fight goes on at full strength for as long as
// the benchmark runs. For the timed frames the trace only counts shots and hits: its
// writing belongs to the headless runner, not to the game. Goal: at most 1% of a 16.67 ms frame
// (167 µs) on one core. With bot:0 the bot is switched off once the fight is on,
// which leaves the scene's own cost (the player standing, the enemies fighting).
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "framework/CharacterMotor.h"
#include "engine/physics/Physics.h"
#include "game/GameRunner.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60;

// From the menu into the match, the jump, the landing, and the bot; ENEMIES stands
// for the number of enemies the spawner makes.
constexpr const char* kScenario = R"({
  "device": "vivo", "prefs": {"IsAgree": 1},
  "steps": [
    {"wait_for": {"scene": 1}, "timeout": 30},
    {"wait_for": {"screen": "StartUI"}, "timeout": 5},
    {"click": "StartUI/Background/StartGame"},
    {"wait_for": {"screen": "MainUI"}, "timeout": 5},
    {"click": "MainUI/Background/Panel/StartGame"},
    {"wait_for": {"scene": 2}, "timeout": 10},
    {"call": {"object": "EnemySpawner", "component": "EnemySpawner", "method": "SetMaxEnemies", "arg": ENEMIES}},
    {"wait_for": {"active": "Canvas/HUD/freefall_btn"}, "timeout": 10},
    {"click": "Canvas/HUD/freefall_btn"},
    {"wait_for": {"active": "Canvas/HUD/shoot_btn2"}, "timeout": 90},
    {"bot": true}
  ]})";

engine::Component* Bot(engine::Engine& e) {
    for (engine::Component* c : e.findComponents<engine::Component>())
        if (c->className() == "PlayerBot") return c;
    return nullptr;
}

int Living(engine::Engine& e, const char* tag) {
    int n = 0;
    for (engine::SceneObject* o : e.findAllWithTag(tag))
        if (CharacterMotor* m = o->get<CharacterMotor>(); m && !m->isDead) ++n;
    return n;
}

void MakeUnkillable(engine::Engine& e) {
    for (CharacterMotor* m : e.findComponents<CharacterMotor>()) m->maxHealth = m->currentHealth = 1e9f;
}

void BM_MatchSceneFrame(benchmark::State& state) {
    const fs::path file = fs::temp_directory_path() / ("battlefall-match-bench-" + std::to_string(getpid()) + ".json");
    // Argument 1: the characters in the match, the player among them.
    const int enemies = static_cast<int>(state.range(1)) - 1;
    std::string scenario = kScenario;
    scenario.replace(scenario.find("ENEMIES"), 7, std::to_string(enemies));
    std::ofstream(file) << scenario;
    RunOptions options;
    options.scenario = file.string();
    GameRunner runner(options);
    const GameRunner::Result result = runner.run();
    fs::remove(file);
    if (result.status != kExitDone) {
        state.SkipWithError(("the match did not start: " + result.message).c_str());
        return;
    }
    engine::Engine& e = *runner.engine();
    int64_t shots = 0, hits = 0;
    e.traceSink = [&](const engine::Json& j) {
        const auto kind = j.find("kind");
        if (kind == j.end()) return;
        shots += *kind == "shot";
        hits += *kind == "hit";
    };
    e.traceKinds = [](std::string_view kind) { return kind == "shot" || kind == "hit"; };
    e.log().setStderr(false);
    // The enemies come in once the match has started; give them a minute at most.
    for (int i = 0; i < 3600 && Living(e, "AI") < enemies; ++i) {
        MakeUnkillable(e);
        e.frame(kFrame);
    }
    MakeUnkillable(e);
    for (int i = 0; i < 120; ++i) e.frame(kFrame);  // the fight is on
    // Argument 0: the player stands still and the bot is off (the scene's own cost).
    if (state.range(0) == 0)
        if (engine::Component* bot = Bot(e)) bot->setEnabled(false);

    shots = hits = 0;
    engine::PhysicsWorld* world = e.activeScene() ? e.service<engine::Physics>().findWorld(*e.activeScene()) : nullptr;
    if (world) world->measureSteps = true;
    double physics = 0, simulation = 0;
    uint64_t steps = 0;
    for (auto _ : state) {
        const double fixedBefore = e.time().fixedTime;
        e.frame(kFrame);
        if (world && e.time().fixedTime != fixedBefore) {
            physics += world->lastStep().total;
            simulation += world->lastStep().simulation;
            ++steps;
        }
    }

    const double frames = static_cast<double>(state.iterations());
    state.counters["characters"] = Living(e, "AI") + Living(e, "Player");
    state.counters["shots_per_s"] = static_cast<double>(shots) / (frames * kFrame);
    state.counters["hits_per_s"] = static_cast<double>(hits) / (frames * kFrame);
    // The world steps (one per frame at most at 60 frames a second), per frame.
    state.counters["physics_us"] = physics * 1e6 / frames;
    state.counters["bullet_us"] = simulation * 1e6 / frames;
}
BENCHMARK(BM_MatchSceneFrame)
    ->ArgNames({"bot", "characters"})
    ->ArgsProduct({{1, 0}, {21}})
    ->Args({1, 50})
    ->Args({1, 100})
    ->Args({1, 200})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(5);

}  // namespace
