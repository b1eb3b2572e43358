/*
 * Loads scenes for three of the panel's handlers and switches between two drawing objects for the
 * other two. Describe gives the engine the two handles and the handlers by name, and both Use
 * handlers end in choose.
 */
#include "sandbox/SandboxPanel.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

void SandboxPanel::Describe(engine::ClassBuilder<SandboxPanel>& c) {
    c.field("drawLine", &SandboxPanel::drawLine)
        .field("drawLine2", &SandboxPanel::drawLine2)
        .method("OpenDraw", &SandboxPanel::OpenDraw)
        .method("OpenTilt", &SandboxPanel::OpenTilt)
        .method("BackToMenu", &SandboxPanel::BackToMenu)
        .method("UseDrawLine", &SandboxPanel::UseDrawLine)
        .method("UseDrawLine2", &SandboxPanel::UseDrawLine2);
}

void SandboxPanel::OpenDraw() { engine().loadScene(DRAW_SCENE); }
void SandboxPanel::OpenTilt() { engine().loadScene(TILT_SCENE); }
void SandboxPanel::BackToMenu() { engine().loadScene(MENU_SCENE); }
void SandboxPanel::UseDrawLine() { choose(true); }
void SandboxPanel::UseDrawLine2() { choose(false); }

void SandboxPanel::choose(bool first) {
    engine::SceneObject* on = (first ? drawLine : drawLine2).get();
    engine::SceneObject* off = (first ? drawLine2 : drawLine).get();
    // Checked before anything is switched, so an unset handle leaves the other object as it was.
    if (!on) {
        reportErrorf(".{} is not set; nothing to draw with", first ? "drawLine" : "drawLine2");
        return;
    }
    // The other object may be unset; the chosen one is still switched on.
    if (off) off->setActive(false);
    on->setActive(true);
}
