#pragma once
// The sandbox scenes' buttons: moving between the two sandbox scenes and back to the
// menu, and choosing which of the two line-drawing components draws (the other is
// switched off, so one stroke never makes two lines).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class SandboxPanel : public engine::Component {
public:
    static constexpr const char* DRAW_SCENE = "SandboxDraw";
    static constexpr const char* TILT_SCENE = "SandboxTilt";
    static constexpr int MENU_SCENE = 1;

    engine::Handle<engine::SceneObject> drawLine;   // the object carrying DrawLine
    engine::Handle<engine::SceneObject> drawLine2;  // the object carrying DrawLine2

    void OpenDraw();
    void OpenTilt();
    void BackToMenu();
    void UseDrawLine();
    void UseDrawLine2();

    static void Describe(engine::ClassBuilder<SandboxPanel>& c);

private:
    void choose(bool first);
};
