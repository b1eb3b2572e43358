#pragma once
// The entry object of the menu scene: on its first frame it opens the title screen.
#include "engine/core/Component.h"

class GameApp : public engine::Component {
protected:
    void onFirstFrame() override;
};
