#pragma once
// The screen manager of a scene: makes screens from the templates at "UI/" plus the
// screen's name under the scene's "Canvas", keeps the open ones in order of
// registration, and shows, hides and closes them by name (exact, case-sensitive).
// One per scene that has screens; Instance is the one made most recently and reads
// as empty once that manager is gone.
#include "app/UIBase.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

#include <string>
#include <type_traits>
#include <vector>

class UIManager : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<UIManager>& c);
    static engine::Handle<UIManager> Instance;
        // Instance, or nullptr with an error of `who`, the component that wanted it.
    static UIManager* Current(const engine::Component& who);

    // The scene's "Canvas", parent of every screen made here (empty if the scene has none).
    engine::Handle<engine::SceneObject> canvasTf;
    // The open screens in order of registration.
    std::vector<engine::Handle<UIBase>> uiList;

    // The screen named uiName: shown again if registered (whatever its class), else
    // made from its template as the canvas's last child, named uiName exactly, with a
    // new T attached (its creation step runs inside this call) and registered.
    // nullptr (with an error in the log) if the template or the canvas is missing.
    template <class T>
    UIBase* ShowUI(const std::string& uiName);
    // Hides every registered screen of the fixed exclusive list other than uiName,
    // then ShowUI<T>(uiName).
    template <class T>
    UIBase* ShowExclusiveUI(const std::string& uiName);
    void HideUI(const std::string& uiName);
    // Unregisters the screen and destroys its object (at the end of the frame).
    void CloseUI(const std::string& uiName);
    // Destroys every registered screen, the last registered first, and empties the list.
    void CloseAllUI();
    // The first registered screen named uiName, or nullptr.
    UIBase* Find(const std::string& uiName);
    // The first component of class T on the registered screen's object, or nullptr.
    template <class T>
    T* GetUI(const std::string& uiName);
    // The registered screens whose objects have their own active flag set.
    std::vector<UIBase*> GetActiveUIs();

    // The fixed list of mutually exclusive screens, in the order they are hidden.
    static const std::vector<std::string>& ExclusiveList();

    // Registers a screen that was not made here (one placed in the scene), so that
    // it closes through this manager like a made one.
    UIBase* Adopt(UIBase* screen);

protected:
    void onCreate() override;

private:
    // The copy of "UI/" + uiName under the canvas, named uiName; nullptr if it fails.
    engine::SceneObject* MakeScreenObject(const std::string& uiName);
};

template <class T>
UIBase* UIManager::ShowUI(const std::string& uiName) {
    static_assert(std::is_base_of_v<UIBase, T>, "a screen class derives from UIBase");
    if (UIBase* found = Find(uiName)) {
        found->Show();
        return found;
    }
    engine::SceneObject* o = MakeScreenObject(uiName);
    if (!o) return nullptr;
    return Adopt(o->add<T>());
}

template <class T>
UIBase* UIManager::ShowExclusiveUI(const std::string& uiName) {
    for (const std::string& name : ExclusiveList())
        if (name != uiName && Find(name)) HideUI(name);
    return ShowUI<T>(uiName);
}

template <class T>
T* UIManager::GetUI(const std::string& uiName) {
    UIBase* screen = Find(uiName);
    return screen ? screen->object().get<T>() : nullptr;
}
