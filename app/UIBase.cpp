/*
 * Shows, hides and closes a screen, and carries it through a scene switch. Close leaves the
 * removal to the current manager, which closes the first registered screen with this object's
 * name. LoadSceneAsync ends in the same Close.
 */
#include "app/UIBase.h"

#include "app/UIEventTrigger.h"
#include "app/UIManager.h"
#include "engine/core/Engine.h"
#include "engine/scene/ResourceStore.h"

#include <memory>

void UIBase::TraceScreen(engine::Engine& engine, const char* op, const std::string& name) {
    engine.trace({{"kind", "screen"}, {"op", op}, {"name", name}});
}

// ShowUI calls this only for a screen already registered; a newly made one is traced as "create"
// instead of "show".
void UIBase::Show() {
    object().setActive(true);
    object().moveToLast();
    TraceScreen(engine(), "show", object().name());
}

void UIBase::Hide() {
    object().setActive(false);
    TraceScreen(engine(), "hide", object().name());
}

void UIBase::Close() {
    if (UIManager* manager = UIManager::Instance.get())
        manager->CloseUI(object().name());
    else
        reportWarning("finds no screen manager left; only unused resources are released");
    engine().resources().releaseUnused();
}

UIEventTrigger* UIBase::Register(const std::string& name) {
    engine::SceneObject* target = object().findPath(name);
    if (!target) {
        reportErrorf("finds no object at \"{}\" under the screen to listen to", name);
        return nullptr;
    }
    return UIEventTrigger::Get(*target);
}

engine::Routine UIBase::LoadSceneAsync(int sceneIndex) {
    std::shared_ptr<engine::SceneOperation> load = engine().loadSceneAsync(sceneIndex);
    load->allowActivation = false;
    while (!load->isDone()) {
        OnLoadProgress(load->progress());
        // At 0.3 the loop just waits a frame; at 0.9 it pauses, then allows the activation. That
        // permission must be given before the next suspension, since Close has the object
        // destroyed at the end of the frame and the routine ends with it.
        if (load->progress() >= 0.9f) {
            co_await engine::WaitSeconds{0.5};
            load->allowActivation = true;
            Close();
        }
        co_await engine::NextFrame{};
    }
}

void UIBase::LogMissingWidget(const engine::SceneObject* o, const std::string& path, const char* where,
                              const std::type_info& widget) {
    if (!o) {
        reportErrorf("finds no object at \"{}\" {}", path, where);
        return;
    }
    // Without a ClassInfo for the widget the message falls back on the type's
    // implementation-defined name.
    const engine::ClassInfo* info = engine::FindClassInfo(engine(), widget);
    reportErrorf("finds no {} on the object at \"{}\" {}", info ? info->name : std::string(widget.name()), path, where);
}
