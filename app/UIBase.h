#pragma once
// Base of every screen component: a full-screen panel under the scene's "Canvas",
// created and registered by name by UIManager (the screen's name is the name of its
// scene object). Screens close themselves with Close().
#include "engine/ui/BindClick.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

#include <string>
#include <typeinfo>

class UIEventTrigger;

class UIBase : public engine::Component {
public:
    // Activates the screen's object and moves it to the last place among its
    // siblings, so that it is drawn above the other screens.
    virtual void Show();
    // Deactivates the screen's object; the screen stays registered.
    virtual void Hide();
    // Closes this screen through the current manager (by its object's name), then
    // asks for the release of unused resources. The release is requested even when
    // nothing is registered under that name, or when no manager is left.
    virtual void Close();

    // The click trigger of the descendant at the relative path `name` ("a/b"), made
    // on first use; nullptr (with an error in the log) if there is no such object.
    UIEventTrigger* Register(const std::string& name);

    // The scene-switch routine, started on the screen that switches:
    // startRoutine(LoadSceneAsync(n)). Loads build index `sceneIndex` with activation
    // held back; 0.5 s of game time after the progress reaches 0.9 it allows the
    // activation and closes this screen. Ends when the load is done (or failed), or
    // with the screen's object.
    engine::Routine LoadSceneAsync(int sceneIndex);

    // One screen event for the game's trace: op is "create", "show", "hide" or "close".
    static void TraceScreen(engine::Engine& engine, const char* op, const std::string& name);

protected:
    // Called on every step of the scene-switch routine while the load is not done,
    // with the current progress (0 to 0.9), before the routine checks for 0.9.
    virtual void OnLoadProgress(float /*progress*/) {}

    // The widget of class W on the active object of this screen's scene whose path
    // ends in `path`; nullptr (with an error naming the path) if there is none.
    template <class W>
    W* FindInScene(const std::string& path) {
        return WidgetOf<W>(scene().findActive(path), path, "in the scene");
    }
    // The widget of class W on the descendant of this screen at the relative `path`.
    template <class W>
    W* FindUnder(const std::string& path) {
        return WidgetOf<W>(object().findPath(path), path, "under the screen");
    }
    // The same, kept in `field`; false (the field left as it was) if there is none.
    template <class W>
    bool FindInScene(engine::Handle<W>& field, const std::string& path) {
        return Keep(field, FindInScene<W>(path));
    }
    template <class W>
    bool FindUnder(engine::Handle<W>& field, const std::string& path) {
        return Keep(field, FindUnder<W>(path));
    }

private:
    template <class W>
    static bool Keep(engine::Handle<W>& field, W* widget) {
        if (widget) field = widget->template handle<W>();
        return widget != nullptr;
    }
    template <class W>
    W* WidgetOf(engine::SceneObject* o, const std::string& path, const char* where) {
        W* w = o ? o->get<W>() : nullptr;
        if (!w) LogMissingWidget(o, path, where, typeid(W));
        return w;
    }
    void LogMissingWidget(const engine::SceneObject* o, const std::string& path, const char* where,
                          const std::type_info& widget);
};
