/*
 * Measures the primary pointer's offset from a rest place recorded on the first frame and turns it
 * into a clamped deflection. UpdateStick then moves the knob's rectangle to match, and the end of
 * a drag sends it a zero deflection. Both steps measure from originPos, so it must be set before
 * any drag.
 */
#include "match/StickController.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/Ui.h"

void StickController::Describe(engine::ClassBuilder<StickController>& c) {
    c.field("radius", &StickController::radius)
        .field("Player", &StickController::Player)
        .field("knob", &StickController::knob);
}

engine::SceneObject& StickController::Knob() const {
    engine::SceneObject* k = knob.get();
    return k ? *k : object();
}

engine::Vec3 StickController::KnobPosition() const {
    engine::Vec2 c = engine::PlacementOf(Knob()).rect.center();
    return {c.x, c.y, 0};
}

void StickController::onFirstFrame() {
    originPos = KnobPosition();
    radius = 100;
}

bool StickController::onDrag(engine::PointerEvent&) {
    // The primary pointer, not the event's own position.
    engine::Vec2 p = engine().input().mousePosition();
    engine::Vec3 d = engine::Vec3(p.x, p.y, 0) - originPos;
    float length = glm::length(d);
    // The drag is still consumed out here, but the knob and dire keep their last values.
    if (length >= kIgnoreDistance) return true;
    engine::Vec3 unit = length > 1e-5f ? d / length : engine::Vec3(0);
    // With radius 100, a pointer 50 px to the right gives (0.5, 0, 0), and 150 px gives (1, 0, 0).
    dire = unit * std::min(length / radius, 1.0f);
    UpdateStick(dire);
    return true;
}

bool StickController::onEndDrag(engine::PointerEvent&) {
    UpdateStick(engine::Vec3(0));
    dire = engine::Vec3(0);
    return true;
}

void StickController::UpdateStick(engine::Vec3 d) {
    engine::SceneObject& k = Knob();
    engine::UiRect* rect = k.get<engine::UiRect>();
    if (!rect) {
        reportError(": the knob has no rectangle to move");
        return;
    }
    engine::UiPlacement now = engine::PlacementOf(k);
    engine::Vec3 target = originPos + d * radius;
    engine::Vec2 move = engine::Vec2(target.x, target.y) - now.rect.center();
    // The move is in screen pixels, so at scale 2 a 30 px move adds 15. The lower bound avoids
    // dividing by zero.
    rect->anchoredPosition += move / glm::max(now.scale, engine::Vec2(1e-6f));
}
