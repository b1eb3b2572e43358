/*
 * Makes, finds and removes the screens of one scene. Creation sets Instance and canvasTf; ShowUI
 * then looks for a name in uiList, and on a miss goes through MakeScreenObject and Adopt. The key
 * is the object's current name, not a stored copy, so renaming a screen's object changes which
 * calls reach it.
 */
#include "app/UIManager.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/scene/ResourceStore.h"

engine::Handle<UIManager> UIManager::Instance;

UIManager* UIManager::Current(const engine::Component& who) {
    UIManager* manager = Instance.get();
    if (!manager) who.reportError("finds no screen manager (UIManager) in the scene");
    return manager;
}

const std::vector<std::string>& UIManager::ExclusiveList() {
    static const std::vector<std::string> names{"DailyUI", "SettingUI", "RePlayUI", "RankUI", "SkinUI", "HintUI"};
    return names;
}

void UIManager::onCreate() {
    Instance = handle<UIManager>();
    uiList.clear();
    // Only this scene's canvas: the boot object that survives from the start-up
    // scene has a "Canvas" of its own.
    engine::SceneObject* canvas = scene().findActive("Canvas");
    // Instance is already set here, so a manager without a canvas is still the current one:
    // adopted screens can be shown, while making one fails with an error each time.
    if (!canvas) {
        reportErrorf("finds no active object named \"Canvas\" in the scene \"{}\"; no screen can be shown",
                     scene().name());
        return;
    }
    canvasTf = canvas->handle();
}

engine::SceneObject* UIManager::MakeScreenObject(const std::string& uiName) {
    engine::SceneObject* canvas = canvasTf.get();
    if (!canvas) {
        reportErrorf("cannot show \"{}\": there is no \"Canvas\" to put it under", uiName);
        return nullptr;
    }
    engine::SceneObject* screen = engine().resources().instantiate("UI/" + uiName, canvas);
    if (!screen) {
        reportErrorf("cannot show \"{}\": the template \"UI/{}\" did not load", uiName, uiName);
        return nullptr;
    }
    // Find compares this name with uiName; under another name the next ShowUI would miss the
    // screen and make a second one.
    screen->setName(uiName);
    return screen;
}

UIBase* UIManager::Adopt(UIBase* screen) {
    uiList.push_back(screen->handle<UIBase>());
    UIBase::TraceScreen(engine(), "create", screen->object().name());
    return screen;
}

UIBase* UIManager::Find(const std::string& uiName) {
    for (const auto& entry : uiList)
        if (UIBase* screen = entry.get(); screen && screen->object().name() == uiName) return screen;
    return nullptr;
}

void UIManager::HideUI(const std::string& uiName) {
    if (UIBase* screen = Find(uiName)) screen->Hide();
}

void UIManager::CloseUI(const std::string& uiName) {
    for (auto it = uiList.begin(); it != uiList.end(); ++it) {
        UIBase* screen = it->get();
        if (!screen || screen->object().name() != uiName) continue;
        // Unregistering comes before destroying: the object lasts until the end of the frame, and
        // a ShowUI of this name in between must make a new screen, not find the dying one. The
        // erase invalidates the iterator, so the screen is read before it and the loop ends here.
        uiList.erase(it);
        UIBase::TraceScreen(engine(), "close", uiName);
        screen->object().destroy();
        return;
    }
}

void UIManager::CloseAllUI() {
    // The test uses the old value of i, then steps down: three entries go 2, 1, 0, and an empty
    // list skips the loop without wrapping the unsigned index inside it.
    for (size_t i = uiList.size(); i-- > 0;)
        if (UIBase* screen = uiList[i].get()) {
            UIBase::TraceScreen(engine(), "close", screen->object().name());
            screen->object().destroy();
        }
    uiList.clear();
}

std::vector<UIBase*> UIManager::GetActiveUIs() {
    std::vector<UIBase*> active;
    for (const auto& entry : uiList)
        if (UIBase* screen = entry.get(); screen && screen->object().activeSelf()) active.push_back(screen);
    return active;
}

void UIManager::Describe(engine::ClassBuilder<UIManager>& c) {
    c.method("CloseAllUI", &UIManager::CloseAllUI);
}
