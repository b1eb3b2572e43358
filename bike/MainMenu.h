#pragma once
// The bike menu ("Garage"): seeds the mode's stored settings on the first run,
// keeps the coins display current, asks for a native ad, and offers buttons small
// actions (show, hide or toggle an object, quit, load a scene by name, open a store
// page). Debug keys: H deletes every stored key, E adds 10000 coins.
//
// Store pages: on Android "market://details?id=" (or "market://developer?id=")
// followed by the package name; elsewhere the build setting "store_web_address"
// followed by "/store/apps/details?id=" (or "/store/apps/developer?id=") and the
// package name. The package name goes in as an encoded query value, so that no name
// can change what the link opens.
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

#include <string>

class MainMenu : public engine::Component {
public:
    // [Display]
    engine::Handle<engine::TextLabel> totalCoins;
    int startingScore = 0;
    engine::Handle<engine::SceneObject> shopWindow;

    void computeCoin();
    void SetTrue(engine::SceneObject* o);
    void SetFalse(engine::SceneObject* o);
    void ToggleObject(engine::SceneObject* o);
    void Exit();
    void LoadLevel(const std::string& name);
    void OpenAPP(const std::string& packageName);
    void OpenDeveloper(const std::string& packageName);

    // The text of a package name as a query value: letters, digits and "-._~" as
    // they are, every other byte as %XX.
    static std::string EncodeQueryValue(const std::string& text);

    static void Describe(engine::ClassBuilder<MainMenu>& c);

protected:
    void onEnabled() override;
    void onFrame() override;

private:
    void seedFirstRun();
    void showCoins();
    void openStore(const char* androidPrefix, const char* webPath, const std::string& packageName);
    bool started_ = false;
};
