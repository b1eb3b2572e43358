// Loading models: every model file the game ships read (glTF parsed, meshes built,
// pictures decoded once through the texture cache), and the same models read, built
// as scene objects and drawn once on Mesa's software renderer at 720 x 1280, which
// uploads their meshes and textures (with mipmaps). Each iteration starts from a
// fresh engine, as a match's loading does. Target: under 1 s for the match's models.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/gl/HeadlessContext.h"
#include "engine/gl/Renderer.h"
#include "engine/model/Model.h"
#include "engine/model/Models.h"
#include "engine/render/Camera.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ShippedModels() {
    std::vector<std::string> out;
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(BATTLEFALL_ASSETS_DIR) / "models"))
        if (f.path().extension() == ".glb") out.push_back("models/" + f.path().filename().string());
    return out;
}

// Reads every model into `e`; false (and the benchmark stopped) when one fails.
bool ReadAll(benchmark::State& state, engine::Engine& e, const std::vector<std::string>& files,
             std::vector<engine::ModelFile>* out = nullptr) {
    for (const std::string& f : files) {
        std::string error;
        auto asset = e.service<engine::Models>().model(f, error);
        if (!asset) {
            state.SkipWithError(error.c_str());
            return false;
        }
        if (out) out->push_back({f, asset});
    }
    return true;
}

void BM_ReadShippedModels(benchmark::State& state) {
    const std::vector<std::string> files = ShippedModels();
    for (auto _ : state) {
        engine::Engine e(BATTLEFALL_ASSETS_DIR);
        e.log().setStderr(false);
        if (!ReadAll(state, e, files)) return;
    }
    state.counters["models"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ReadShippedModels)->Unit(benchmark::kMillisecond);

void BM_ReadBuildAndDrawShippedModels(benchmark::State& state) {
    const std::vector<std::string> files = ShippedModels();
    engine::HeadlessContext context;
    std::string error;
    if (!context.open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        engine::Engine e(BATTLEFALL_ASSETS_DIR);
        e.log().setStderr(false);
        engine::Renderer renderer(e);
        if (!renderer.init(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::vector<engine::ModelFile> models;
        if (!ReadAll(state, e, files, &models)) return;
        auto* cam = e.activeScene()->createObject("Camera");
        cam->setPosition({0, 20, -60});
        cam->add<engine::Camera>();
        // A row of every model in front of the camera.
        for (size_t i = 0; i < models.size(); ++i) {
            auto* o = e.activeScene()->createObject(models[i].path);
            o->setPosition({(static_cast<float>(i % 10) - 5) * 6, 0, static_cast<float>(i / 10) * 6});
            o->add<engine::Model>()->setAsset(models[i]);
        }
        renderer.draw(720, 1280);
        glFinish();
    }
    state.counters["models"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ReadBuildAndDrawShippedModels)->Unit(benchmark::kMillisecond);

}  // namespace
