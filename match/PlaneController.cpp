/*
 * Flies the plane in one routine and performs the jump in another, the two joined by isFreefall.
 * MoveForward runs from the first frame and ends when that flag is set or the plane is gone. The
 * jump starts from the button or from MoveForward itself at zMin.
 */
#include "match/PlaneController.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "match/SetObjectActive.h"
#include "framework/MobileInput.h"

void PlaneController::Describe(engine::ClassBuilder<PlaneController>& c) {
    c.field("speed", &PlaneController::speed)
        .field("zMax", &PlaneController::zMax)
        .field("zMin", &PlaneController::zMin)
        .field("plane", &PlaneController::plane)
        .field("indicatorObject", &PlaneController::indicatorObject)
        .field("mapObject", &PlaneController::mapObject)
        .field("freefall_btn", &PlaneController::freefall_btn)
        .field("planeController", &PlaneController::planeController)
        .method("StartFreefall", &PlaneController::StartFreefall);
}

void PlaneController::onFirstFrame() {
    // Flight needs both the plane and the character to release, so neither may be unset.
    if (!plane || !indicatorObject) {
        reportErrorf(".{} is not set; the plane does not fly", !plane ? "plane" : "indicatorObject");
        return;
    }
    startRoutine(MoveForward());
}

void PlaneController::onFrame() {
    // Keeps the button hidden once the character is active.
    if (engine::SceneObject* player = indicatorObject.get(); player && player->activeSelf()) SetObjectActive(freefall_btn, false);
}

void PlaneController::StartFreefall() { startRoutine(StartFreefalled()); }

engine::Routine PlaneController::MoveForward() {
    engine().log().info(std::string("free") + (isFreefall ? "True" : "False"));
    while (true) {
        // A click between frames sets the flag, and the flight stops here before moving again.
        if (isFreefall) co_return;
        engine::SceneObject* p = plane.get();
        if (!p) co_return;
        // Scaled by frame time: at speed 15, a 0.02 s frame moves it 0.3.
        p->setPosition(p->position() + p->forward() * (speed * static_cast<float>(engine().time().deltaTime)));
        float z = p->localPosition().z;
        if (InWindow(z)) SetObjectActive(freefall_btn, true);
        // With the default limits, 250 shows the button, while 200 lies outside the window and
        // forces the jump.
        if (z <= zMin) {
            SetObjectActive(freefall_btn, false);
            StartFreefall();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine PlaneController::StartFreefalled() {
    // Set before the wait below, so MoveForward sees it on its next pass.
    isFreefall = true;
    SetObjectActive(freefall_btn, false);
    SetObjectActive(mapObject, false);
    if (engine::SceneObject* player = indicatorObject.get()) {
        player->setActive(true);
        player->setParent(nullptr, true);
    }
    SetObjectActive(planeController, false);
    co_await engine::WaitSeconds{0.5};
    MobileInput::SimulateButtonDown(engine(), "Cancel");
}
