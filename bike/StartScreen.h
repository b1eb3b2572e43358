#pragma once
// An entry object that, when first enabled, loads the scene named `levelName` in the
// background; the new scene replaces the current one when it is ready.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

#include <string>

class StartScreen : public engine::Component {
public:
    std::string levelName = "Garage";
    static void Describe(engine::ClassBuilder<StartScreen>& c) { c.field("levelName", &StartScreen::levelName); }

protected:
    void onEnabled() override;

private:
    bool started_ = false;
};
