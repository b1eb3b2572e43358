/*
 * Each frame turns the target by the first finger's movement and then places the camera around it,
 * so the camera already shows that frame's turn. The marker, the turn and the camera each depend
 * on their own handles, and an empty one switches off just its part. The finger's last position is
 * carried from frame to frame to measure the movement.
 */
#include "weapons/RotateCamera_target.h"

#include "engine/core/ClassRegistry.h"
#include "weapons/TurnInWorld.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

namespace {

// Moves `marker` so that its pivot sits on the screen point `p`. Its anchored
// position is in its parent's pixels, which the parents' scales enlarge.
void MoveToScreenPoint(engine::UiRect& marker, engine::Vec2 p) {
    const engine::ScreenRect r = marker.screenRect();
    // The pivot is a fraction of the rectangle: 0.5 on one from 100 to 300 lies at 200. For a
    // point at 260 under a parent scale of 2, the anchored position grows by 30.
    const engine::Vec2 pivotAt = r.min + r.size() * marker.pivot;
    const engine::SceneObject* parent = marker.object().parent();
    engine::Vec2 scale = parent ? engine::PlacementOf(*parent).scale : engine::Vec2(1);
    // A parent scaled to zero would mean a division by zero, so the marker stays where it is.
    if (scale.x == 0 || scale.y == 0) return;
    marker.anchoredPosition += (p - pivotAt) / scale;
}

}  // namespace

void RotateCamera_target::reportMissing(const char* field) {
    reportErrorOncef(".{} is not set; that part of the orbit view is off", field);
}

void RotateCamera_target::onFrame() {
    const engine::Input& input = engine().input();
    const float dt = static_cast<float>(engine().time().deltaTime);
    if (input.touchCount() > 0) {
        if (pointer_object)
            pointer_object->setActive(true);
        else
            reportMissing("pointer_object");
        const engine::Touch& touch = input.touch(0);
        if (touchPointer)
            MoveToScreenPoint(*touchPointer, touch.position);
        else
            reportMissing("touchPointer");
        if (touch.phase == engine::TouchPhase::Moved) {
            if (!touchArea)
                reportMissing("touchArea");
            else if (touchArea->screenRect().contains(touch.position) && target) {
                // With speed 10 and a frame of 0.02 s, 50 pixels to the right turn the target by
                // -10 degrees.
                TurnInWorld(*target, {0, 1, 0}, -(touch.position.x - previousPosition.x) * speed * dt);
                TurnInWorld(*target, {1, 0, 0}, (touch.position.y - previousPosition.y) * speed * dt);
            }
        }
        // Stored in every touch phase and outside the area too, so a new touch or a return into
        // the area does not turn the target by the whole jump.
        previousPosition = touch.position;
    } else if (pointer_object) {
        pointer_object->setActive(false);
    } else {
        reportMissing("pointer_object");
    }

    if (!target) return reportMissing("target");
    if (!cameraObject) return reportMissing("cameraObject");
    const engine::Vec3 at = target->position();
    // The offset is rotated with the target but not scaled by it.
    cameraObject->setPosition(at + target->rotation() * offset);
    cameraObject->lookAt(at);
}

void RotateCamera_target::Describe(engine::ClassBuilder<RotateCamera_target>& c) {
    c.field("target", &RotateCamera_target::target)
        .field("cameraObject", &RotateCamera_target::cameraObject)
        .field("speed", &RotateCamera_target::speed)
        .field("touchArea", &RotateCamera_target::touchArea)
        .field("touchPointer", &RotateCamera_target::touchPointer)
        .field("pointer_object", &RotateCamera_target::pointer_object)
        .field("offset", &RotateCamera_target::offset)
        .field("previousPosition", &RotateCamera_target::previousPosition);
}
