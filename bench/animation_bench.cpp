// Animators alone, per frame: soldiers of the match (its model and controller)
// running, a quarter of them cross-fading to firing and back every second, stepped
// by the animation service at 60 frames a second.
//   BM_PosesEveryFrame/N: no camera, so every soldier sets its pose every frame (the
//     cost of sampling and setting poses);
//   BM_PosesByDistance/N: the soldiers spread over a field of 120 m by 120 m in front
//     of a camera tagged "MainCamera", as a match's are, most of them far or out of view.
#include "engine/animation/Animator.h"
#include "engine/animation/Animators.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/model/Model.h"
#include "engine/model/Models.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderClasses.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60;

void Run(benchmark::State& state, bool camera) {
    engine::Engine e(BATTLEFALL_ASSETS_DIR);
    e.log().setStderr(false);
    engine::RegisterRenderClasses(e.classes());
    engine::RegisterAnimationClasses(e.classes());
    engine::RegisterModelClasses(e.classes());
    std::string error;
    auto model = e.service<engine::Models>().model("models/enemy_soldier.glb", error);
    auto controller = e.service<engine::Animators>().controller("animators/enemy.json", error);
    if (!model || !controller) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Scene& scene = *e.activeScene();
    if (camera) {
        engine::SceneObject* eye = scene.createObject("Camera");
        eye->setTag("MainCamera");
        eye->setPosition({0, 3, -8});
        eye->setEuler({10, 0, 0});
        eye->add<engine::Camera>()->fieldOfView = 60;
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-60, 60), ahead(0, 120);
    std::vector<engine::Animator*> animators;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        engine::SceneObject* o = scene.createObject("Soldier" + std::to_string(i));
        o->setPosition(i == 0 ? engine::Vec3(0, 0, 3) : engine::Vec3(across(random), 0, ahead(random)));
        o->add<engine::Model>()->setAsset({"models/enemy_soldier.glb", model});
        auto* a = o->add<engine::Animator>();
        a->setController(controller);
        a->play("Run");
        animators.push_back(a);
    }
    engine::Animators& service = e.service<engine::Animators>();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 60 == 0)
            for (size_t i = 0; i < animators.size(); i += 4)
                animators[i]->crossFadeInFixedTime(frame % 120 == 0 ? "Run" : "Fire", 0.2f);
        service.frameUpdate(kFrame);
    }
    int posedEveryFrame = 0;
    for (engine::Animator* a : animators) posedEveryFrame += a->poseEvery() == 1;
    state.counters["posed_every_frame"] = posedEveryFrame;
}

void BM_PosesEveryFrame(benchmark::State& state) { Run(state, false); }
void BM_PosesByDistance(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_PosesEveryFrame)->Arg(21)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PosesByDistance)->Arg(21)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
