/*
 * Each frame picks one way to turn the model: an idle spin without a touch, a turn under the first
 * finger, or a reset routine when that finger lifts. The reset spans many frames and shares the
 * rotateEnd flag with the frame step, which ignores finger movement while the flag is false.
 * Fitting attachments is separate from turning and works by switching the children of the model's
 * named nodes on and off.
 */
#include "weapons/RotateObjectDisplay.h"

#include "engine/core/ClassRegistry.h"
#include "weapons/TurnInWorld.h"
#include "weapons/Weapon.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/core/SceneObject.h"

#include <string>

void RotateObjectDisplay::onFrame() {
    engine::SceneObject* model = weaponObject.get();
    if (!model) return;
    const engine::Input& input = engine().input();
    if (input.touchCount() == 0) {
        // At 60 frames per second this is 0.1 degree a frame, a full turn in a minute.
        TurnInWorld(*model, {0, 1, 0}, kIdleDegreesPerSecond * static_cast<float>(engine().time().deltaTime));
        return;
    }
    const engine::Touch& touch = input.touch(0);
    switch (touch.phase) {
        case engine::TouchPhase::Moved:
            if (!rotateEnd) return;
            // The movement already covers the whole frame, so no frame time enters: 50 pixels at
            // 0.2 give 10 degrees.
            TurnInWorld(*model, {1, 0, 0}, touch.deltaPosition.y * rotationSpeed);
            TurnInWorld(*model, {0, 1, 0}, -touch.deltaPosition.x * rotationSpeed);
            return;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            // Every lift starts its own reset, even while another one runs.
            startRoutine(ResetRotation());
            return;
        // A finger that rests on the screen holds the model still, as the idle spin needs a touch
        // count of zero.
        default:
            return;
    }
}

engine::Routine RotateObjectDisplay::ResetRotation() {
    rotateEnd = false;
    // Resets run in the routine phase, after the frame's own turn, so a running reset
    // overrides the idle spin. The model may change meanwhile: each step works on
    // whatever model is on show.
    const engine::Quat start = weaponObject ? weaponObject->rotation() : engine::Quat(1, 0, 0, 0);
    const engine::Quat rest(1, 0, 0, 0);
    double elapsed = 0;
    while (elapsed < kResetSeconds) {
        // The blend runs from the rotation at the lift: after 0.25 s the model is a quarter of the
        // way to rest.
        if (engine::SceneObject* model = weaponObject.get())
            model->setRotation(glm::slerp(start, rest, static_cast<float>(elapsed / kResetSeconds)));
        elapsed += engine().time().deltaTime;
        co_await engine::NextFrame{};
    }
    // The loop ends without a step at exactly one second, so the rest pose is set here in full.
    if (engine::SceneObject* model = weaponObject.get()) model->setRotation(rest);
    rotateEnd = true;
}

void RotateObjectDisplay::ShowBujian(int id) {
    engine::SceneObject* model = weaponObject.get();
    if (!model) return;
    const char* fit = nullptr;
    const char* clear = nullptr;
    switch (EquipGroupOf(id)) {
        case EquipGroup::Sight: fit = "01miaozhun"; break;
        case EquipGroup::Suppressor: fit = "02xiaoying"; clear = "03buchang"; break;
        case EquipGroup::Compensator: fit = "03buchang"; clear = "02xiaoying"; break;
        case EquipGroup::Grip: fit = "04Grip1"; break;
        case EquipGroup::None: return;
    }
    if (engine::SceneObject* node = model->childNamed(fit)) {
        // Sight 103 takes child 2, while the other groups use child 0 for each of their kinds, so
        // 106 and 107 show the same one.
        const size_t k = EquipGroupOf(id) == EquipGroup::Sight ? static_cast<size_t>(id - 101) : 0;
        // Checked before anything is hidden, so a missing child leaves the node's current
        // attachment on show.
        if (k < node->childCount()) {
            for (size_t i = 0; i < node->childCount(); ++i) node->child(i)->setActive(false);
            engine().log().info(std::to_string(k));
            node->child(k)->setActive(true);
        } else {
            reportErrorf("finds no child {} of {} for attachment {}; nothing fitted", k, node->path(), id);
        }
    }
    // Suppressor and compensator exclude each other, so fitting one hides all children of the
    // other's node. For a sight or a grip there is nothing to clear.
    if (engine::SceneObject* node = clear ? model->childNamed(clear) : nullptr)
        for (size_t i = 0; i < node->childCount(); ++i) node->child(i)->setActive(false);
}

void RotateObjectDisplay::Describe(engine::ClassBuilder<RotateObjectDisplay>& c) {
    c.field("weaponObject", &RotateObjectDisplay::weaponObject)
        .field("rotationSpeed", &RotateObjectDisplay::rotationSpeed)
        .field("rotateEnd", &RotateObjectDisplay::rotateEnd)
        .method("ShowBujian", &RotateObjectDisplay::ShowBujian);
}
