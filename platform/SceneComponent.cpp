/*
 * Runs one scene load at a time. Both LoadSceneAsync overloads ask Begin, which refuses while the
 * routine in loading_ runs and otherwise records the kind of target and shows the advice page.
 * They then store the id or name and start LoadingScreen, which reads these members, waits for the
 * load and hides the page.
 */
#include "platform/SceneComponent.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "platform/GameEntry.h"
#include "platform/UIComponent.h"

#include <memory>

namespace {

engine::SceneObject* AdvicePage() {
    UIComponent* ui = GameEntry::UI.get();
    return ui ? ui->pag_Advise.get() : nullptr;
}

}  // namespace

bool SceneComponent::Begin(bool byIndex, const std::string& what) {
    if (loading()) {
        reportWarningf("is already running a scene load; the load of {} is ignored", what);
        return false;
    }
    IsID = byIndex;
    if (engine::SceneObject* advise = AdvicePage())
        advise->setActive(true);
    else
        reportError("finds no advice page (GameEntry::UI.pag_Advise) to cover the load");
    return true;
}

void SceneComponent::LoadSceneAsync(int id) {
    if (!Begin(true, "scene " + std::to_string(id))) return;
    // Stored only once Begin has agreed: a refused call must not change the id that the running
    // load still uses in its error line.
    sceneID = id;
    loading_ = startRoutine(LoadingScreen());
}

void SceneComponent::LoadSceneAsync(const std::string& name) {
    if (!Begin(false, "\"" + name + "\"")) return;
    sceneName = name;
    loading_ = startRoutine(LoadingScreen());
}

engine::Routine SceneComponent::LoadingScreen() {
    UIComponent* ui = GameEntry::UI.get();
    engine::SceneObject* root = ui ? ui->mysdk.get() : nullptr;
    // Marked before the load starts, so that the boot object is not lost in the switch.
    if (root)
        engine().keepAcrossLoads(*root);
    else
        reportError("finds no boot object root (GameEntry::UI.mysdk) to keep across the load");

    std::shared_ptr<engine::SceneOperation> op =
        IsID ? engine().loadSceneAsync(sceneID) : engine().loadSceneAsync(sceneName);
    while (!op->isDone()) co_await engine::NextFrame{};
    if (op->failed()) {
        // The advice page stays: there is no scene to show instead.
        reportErrorf("could not load {}", IsID ? "scene " + std::to_string(sceneID) : "\"" + sceneName + "\"");
        co_return;
    }
    // Looked up afresh, since a pointer taken before the waits could have gone stale during the
    // load.
    if (engine::SceneObject* advise = AdvicePage()) advise->setActive(false);
}

void SceneComponent::Describe(engine::ClassBuilder<SceneComponent>& c) {
    // The cast below picks the int overload; the overload that takes a name is not registered.
    c.field("sceneName", &SceneComponent::sceneName)
        .field("sceneID", &SceneComponent::sceneID)
        .field("IsID", &SceneComponent::IsID)
        .method("LoadSceneAsync", static_cast<void (SceneComponent::*)(int)>(&SceneComponent::LoadSceneAsync));
}
