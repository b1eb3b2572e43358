// The match-like workload: N characters wander over a large flat ground, moved
// through the physics world by the engine's frame loop, while a safe zone shrinks
// and removes those it leaves outside too long. Prints one line: the frame-loop
// time and the outcome (bodies alive, the first removals), which are fixed by the
// body count, frame count and seed alone.
//
//     match_workload [--bodies N] [--frames F] [--seed S]    (21, 36000, 12345)
#include "bench/match_workload/PointStream.h"
#include "bench/match_workload/SafeZone.h"
#include "bench/match_workload/Wanderer.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kSpawnHeight = 1.0f;  // the capsule's centre; it settles on the ground
constexpr float kRadius = 0.4f;
constexpr float kHeight = 1.8f;       // caps included
constexpr size_t kRemovalsShown = 5;

struct Options {
    long bodies = 21;
    long frames = 36000;
    long seed = 12345;
};

// A whole decimal number in [low, high], or false.
bool ReadNumber(std::string_view text, long low, long high, long& out) {
    long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
    out = v;
    return true;
}

bool ReadOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; i += 2) {
        const std::string_view name = argv[i];
        if (i + 1 >= argc) return false;
        const std::string_view value = argv[i + 1];
        bool ok = false;
        if (name == "--bodies") ok = ReadNumber(value, 0, 100000, o.bodies);
        else if (name == "--frames") ok = ReadNumber(value, 0, std::numeric_limits<int>::max(), o.frames);
        else if (name == "--seed") ok = ReadNumber(value, 0, std::numeric_limits<uint32_t>::max(), o.seed);
        if (!ok) return false;
    }
    return true;
}

// The ground, the zone and the wanderers, in index order.
workload::SafeZone& BuildScene(engine::Engine& engine, const Options& o) {
    engine::Scene& scene = engine.createScene("Workload");
    engine::PhysicsWorld& world = engine.service<engine::Physics>().world(scene);
    engine::SceneObject* ground = scene.createObject("Ground");
    ground->setPosition(engine::Vec3(0, -1, 0));
    ground->add<engine::BoxCollider>()->setSize(engine::Vec3(1200, 2, 1200));
    auto* zone = scene.createObject("Zone")->add<workload::SafeZone>();
    for (long i = 0; i < o.bodies; ++i) {
        workload::PointStream stream(static_cast<uint32_t>(i), static_cast<uint32_t>(o.seed));
        const workload::Point2 spawn = stream.point();
        engine::SceneObject* body = scene.createObject(i == 0 ? "Player" : fmt::format("Enemy{}", i));
        body->setPosition(engine::Vec3(static_cast<float>(spawn.x), kSpawnHeight, static_cast<float>(spawn.z)));
        auto* capsule = body->add<engine::CapsuleCollider>();
        capsule->setRadius(kRadius);
        capsule->setHeight(kHeight);
        body->add<engine::Rigidbody>()->setKinematic(true);
        auto* wanderer = body->add<workload::Wanderer>();
        wanderer->setUp(static_cast<int>(i), stream, world);
        zone->watch(*wanderer);
    }
    return *zone;
}

std::string RemovalsText(const std::vector<workload::Removal>& removals) {
    std::string out = "[";
    for (size_t i = 0; i < removals.size() && i < kRemovalsShown; ++i)
        out += fmt::format("{}[{},{}]", i ? "," : "", removals[i].step, removals[i].index);
    return out + "]";
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ReadOptions(argc, argv, o)) {
        std::fprintf(stderr, "usage: match_workload [--bodies 0..100000] [--frames F] [--seed 0..4294967295]\n");
        return 2;
    }
    engine::Engine engine(std::filesystem::temp_directory_path());
    engine::RegisterPhysicsClasses(engine.classes());
    engine.classes().add<workload::SafeZone>("SafeZone");
    engine.classes().add<workload::Wanderer>("Wanderer");
    const workload::SafeZone& zone = BuildScene(engine, o);

    const auto start = std::chrono::steady_clock::now();
    for (long f = 0; f < o.frames; ++f) engine.frame(kFrame);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    fmt::print("match-workload frames={} physics_steps={} alive={} wall_s={:.3f} bodies={} seed={} first_removals={}\n",
               o.frames, zone.steps(), zone.alive(), wall, o.bodies, o.seed, RemovalsText(zone.removals()));
    return 0;
}
