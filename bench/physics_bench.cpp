// 3D physics costs: capsule bodies resting and moving on a ground box (time per fixed
// step, and how much the runtime adds around Bullet's own stepSimulation in the same
// run), and the contact calls of bodies in lasting contact.
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr double kStep = 0.02;  // one frame of this length runs one fixed step

class StayCounter : public engine::Component, public engine::ContactListener {
public:
    long stays = 0;

protected:
    void onContactStay(const engine::Contact& c) override { stays += static_cast<long>(c.points.size()); }
};

// A ground box of 200 x 1 x 200 m and `count` capsules (2 m tall) standing on it in
// a grid 3 m apart, settled for two seconds.
struct CapsuleField {
    explicit CapsuleField(int count, bool counters = false) : engine(std::filesystem::temp_directory_path()) {
        engine.log().setStderr(false);
        engine::Scene& scene = engine.createScene("Field");
        engine::SceneObject* ground = scene.createObject("Ground");
        ground->add<engine::BoxCollider>()->setSize(engine::Vec3(200, 1, 200));
        const int side = static_cast<int>(std::ceil(std::sqrt(count)));
        for (int i = 0; i < count; ++i) {
            engine::SceneObject* o = scene.createObject("Capsule");
            o->setPosition(engine::Vec3((i % side) * 3.0f - side * 1.5f, 1.5f, (i / side) * 3.0f - side * 1.5f));
            o->add<engine::CapsuleCollider>();
            auto* b = o->add<engine::Rigidbody>();
            b->setConstraints(engine::FreezeRotation);
            if (counters) o->add<StayCounter>();
            bodies.push_back(b);
        }
        world = &engine.service<engine::Physics>().world(scene);
        world->measureSteps = true;
        for (int i = 0; i < 100; ++i) engine.frame(kStep);
    }
    engine::Engine engine;
    engine::PhysicsWorld* world = nullptr;
    std::vector<engine::Rigidbody*> bodies;
};

// Reports the mean step time, Bullet's share and the runtime's overhead on top of it.
struct StepTotals {
    double total = 0, simulation = 0, calls = 0;
    void add(const engine::StepTimes& t) {
        total += t.total;
        simulation += t.simulation;
        calls += t.calls;
    }
    void report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        state.counters["step_us"] = total / n * 1e6;
        state.counters["bullet_us"] = simulation / n * 1e6;
        state.counters["calls_us"] = calls / n * 1e6;
        state.counters["overhead_pct"] = simulation > 0 ? (total - simulation) / simulation * 100 : 0;
    }
};

void BM_CapsulesResting(benchmark::State& state) {
    CapsuleField field(static_cast<int>(state.range(0)));
    StepTotals totals;
    for (auto _ : state) {
        field.engine.frame(kStep);
        totals.add(field.world->lastStep());
    }
    totals.report(state);
    long asleep = 0;
    for (engine::Rigidbody* b : field.bodies) asleep += b->isSleeping();
    state.counters["asleep"] = static_cast<double>(asleep);
}
BENCHMARK(BM_CapsulesResting)->Arg(21)->Arg(200)->Unit(benchmark::kMicrosecond);

// Every body is driven each step (as a character motor drives its body), so none
// sleeps: the runtime writes every pose back and Bullet solves every contact.
void BM_CapsulesMoving(benchmark::State& state) {
    CapsuleField field(static_cast<int>(state.range(0)));
    StepTotals totals;
    long step = 0;
    for (auto _ : state) {
        const float phase = static_cast<float>(++step) * 0.02f;
        for (engine::Rigidbody* b : field.bodies)
            b->setVelocity(engine::Vec3(3 * std::sin(phase), b->velocity().y, 3 * std::cos(phase)));
        field.engine.frame(kStep);
        totals.add(field.world->lastStep());
    }
    totals.report(state);
}
BENCHMARK(BM_CapsulesMoving)->Arg(21)->Arg(200)->Unit(benchmark::kMicrosecond);

// 200 bodies resting on the ground, each with a component that hears every step of
// its lasting contact: the time of the contact calls per step.
void BM_LastingContactCalls(benchmark::State& state) {
    CapsuleField field(200, true);
    StepTotals totals;
    for (auto _ : state) {
        field.engine.frame(kStep);
        totals.add(field.world->lastStep());
    }
    totals.report(state);
    state.counters["pairs"] = static_cast<double>(field.world->contactCount());
}
BENCHMARK(BM_LastingContactCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
