/*
 * Pointer helpers shared by the drawing tools: one maps the pointer through the main camera to a
 * world point, the other asks the UI whether a widget lies under it.
 */
#include "sandbox/PointerPlane.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerRouter.h"

std::optional<engine::Vec2> PointerOnPlane(const engine::Component& reader) {
    engine::Engine& e = reader.engine();
    engine::Camera* camera = engine::Camera::Main(e);
    if (!camera) {
        // Reached on every held frame without a camera, hence the report made once; callers add no
        // point.
        reader.reportErrorOnce("finds no camera in the scene; drawing is off");
        return std::nullopt;
    }
    const engine::Vec2 screen = e.input().mousePosition();
    const engine::Vec3 p = camera->screenToWorldPoint(engine::Vec3(screen, 0));
    return engine::Vec2(p.x, p.y);
}

bool PressOnAWidget(engine::Component& reader) {
    engine::Engine& e = reader.engine();
    return e.pointers().hitTest(e.input().mousePosition()) != nullptr;
}
