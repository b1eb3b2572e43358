#include "game/SceneStart.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "platform/GameEntry.h"

#include <fmt/format.h>

namespace {

std::string SceneNames(const engine::Engine& engine) {
    std::string names;
    for (const std::string& file : engine.buildList())
        names += (names.empty() ? "" : ", ") + std::filesystem::path(file).stem().string();
    return names;
}

// Keeps the boot object of the loaded start-up scene without its start-up flow: its
// first-frame step (the agreement screen, the channel's start-up sequence and the
// switch file) never runs, the platform information is read at once, and the
// agreement screen's canvas is hidden so that it does not cover the scene.
void KeepBootObject(engine::Engine& engine) {
    auto* entry = engine.findComponent<GameEntry>();
    if (!entry) {
        engine.log().warning(
            "start in a scene: build index 0 has no boot object (GameEntry); the scene runs without the channel "
            "registry");
        return;
    }
    entry->setEnabled(false);
    entry->GetPlatformInfoSave();
    engine::SceneObject& boot = entry->object();
    if (engine::SceneObject* canvas = boot.childNamed("Canvas")) canvas->setActive(false);
    engine::SceneObject* root = &boot;
    while (root->parent()) root = root->parent();
    engine.keepAcrossLoads(*root);
}

}  // namespace

engine::Scene* StartInScene(engine::Engine& engine, const std::string& name, std::string& error) {
    if (engine.buildIndexOf(name) < 0) {
        error = fmt::format("scene \"{}\": no scene of that name in the build list ({})", name, SceneNames(engine));
        return nullptr;
    }
    std::string lastError;
    auto keepError = [&](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error) lastError = text;
    };
    const int sink = engine.log().addSink(keepError);
    engine::Scene* scene = nullptr;
    if (!engine.loadSceneNow(0)) {
        error = fmt::format("build index 0 ({}) did not load: {}", engine.buildList()[0], lastError);
    } else {
        KeepBootObject(engine);
        scene = engine.loadSceneNow(std::string_view(name));
        if (!scene) error = fmt::format("scene \"{}\" did not load: {}", name, lastError);
    }
    engine.log().removeSink(sink);
    return scene;
}
