#include "match/PlaneController.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "framework/MobileInput.h"

namespace {
void SetActive(const engine::Handle<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* p = o.get()) p->setActive(on);
}
}  // namespace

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
    if (!plane || !indicatorObject) {
        engine().log().errorf("PlaneController: {} is not set; the plane does not fly", !plane ? "plane" : "indicatorObject");
        return;
    }
    startRoutine(MoveForward());
}

void PlaneController::onFrame() {
    if (engine::SceneObject* player = indicatorObject.get(); player && player->activeSelf()) SetActive(freefall_btn, false);
}

void PlaneController::StartFreefall() { startRoutine(StartFreefalled()); }

engine::Routine PlaneController::MoveForward() {
    engine().log().info(std::string("free") + (isFreefall ? "True" : "False"));
    while (true) {
        if (isFreefall) co_return;
        engine::SceneObject* p = plane.get();
        if (!p) co_return;
        p->setPosition(p->position() + p->forward() * (speed * static_cast<float>(engine().time().deltaTime)));
        float z = p->localPosition().z;
        if (InWindow(z)) SetActive(freefall_btn, true);
        if (z <= zMin) {
            SetActive(freefall_btn, false);
            StartFreefall();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine PlaneController::StartFreefalled() {
    isFreefall = true;
    SetActive(freefall_btn, false);
    SetActive(mapObject, false);
    if (engine::SceneObject* player = indicatorObject.get()) {
        player->setActive(true);
        player->setParent(nullptr, true);
    }
    SetActive(planeController, false);
    co_await engine::WaitSeconds{0.5};
    MobileInput::SimulateButtonDown(engine(), "Cancel");
}
