/*
 * Derives view and projection matrices from the camera's fields and its object's pose, and maps
 * points between world and screen. Both directions go through pixelRect for the viewport and
 * halfExtent for the size of the view, so a change to either must suit both. Nothing is cached:
 * each call works from the current fields, pose and screen size.
 */
#include "engine/render/Camera.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

void Camera::Describe(ClassBuilder<Camera>& c) {
    c.field("orthographic", &Camera::orthographic)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("viewport", &Camera::viewport)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("clearColor", &Camera::clearColor)
        .field("depth", &Camera::depth);
}

Camera* Camera::Main(Engine& engine) {
    Camera* first = nullptr;
    for (Camera* c : engine.findComponents<Camera>()) {
        if (c->object().tag() == "MainCamera") return c;
        // Kept only as the fallback; the search goes on, since a tagged camera may come later.
        if (!first) first = c;
    }
    return first;
}

Vec2 Camera::screenSize() const { return object().engine().platform().screenSize(); }

Rect Camera::pixelRect() const {
    const Vec2 s = screenSize();
    return {viewport.x * s.x, viewport.y * s.y, viewport.width * s.x, viewport.height * s.y};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    // An empty viewport gives 1, which avoids a division by zero here and keeps halfExtent finite.
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Vec2 Camera::halfExtent() const {
    // The perspective value is per unit of distance: 60 degrees gives tan(30°), about 0.577, which
    // callers multiply by the depth.
    const float halfHeight =
        orthographic ? orthographicSize : std::tan(glm::radians(fieldOfView) * 0.5f);
    return {halfHeight * aspect(), halfHeight};
}

glm::mat4 Camera::viewMatrix() const {
    const SceneObject& o = object();
    // Built from position and rotation alone, so the object's scale doesn't stretch the view.
    const glm::mat4 pose = glm::translate(glm::mat4(1), o.position()) * glm::mat4_cast(o.rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    const Vec2 h = halfExtent();
    if (orthographic) return glm::orthoLH_NO(-h.x, h.x, -h.y, h.y, nearClip, farClip);
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClip, farClip);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const SceneObject& o = object();
    const Vec3 v = glm::inverse(o.rotation()) * (world - o.position());
    const Vec2 h = halfExtent();
    // Normalised position in the viewport, -1 to 1 on each axis.
    Vec2 n = orthographic ? Vec2(v.x / h.x, v.y / h.y) : Vec2(0);
    // A perspective point at depth 0 has no projection and stays at the viewport's centre. Behind
    // the camera the negative depth mirrors x and y, so callers must check the returned z.
    if (!orthographic && v.z != 0) n = Vec2(v.x / (v.z * h.x), v.y / (v.z * h.y));
    const Rect r = pixelRect();
    return {r.x + (n.x + 1) * 0.5f * r.width, r.y + (n.y + 1) * 0.5f * r.height, v.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    const Rect r = pixelRect();
    // Pixels to -1..1: in a viewport 1920 wide starting at 0, x = 480 gives -0.5. An empty side
    // gives the centre.
    const Vec2 n(r.width > 0 ? (screen.x - r.x) / r.width * 2 - 1 : 0,
                 r.height > 0 ? (screen.y - r.y) / r.height * 2 - 1 : 0);
    const Vec2 h = halfExtent();
    const float scale = orthographic ? 1.0f : screen.z;
    const Vec3 v(n.x * h.x * scale, n.y * h.y * scale, screen.z);
    const SceneObject& o = object();
    return o.position() + o.rotation() * v;
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    const SceneObject& o = object();
    if (orthographic) return {screenToWorldPoint(Vec3(screen, 0)), o.forward()};
    // Depth 1, because at depth 0 every perspective point falls on the camera itself and would
    // leave no direction to normalise.
    const Vec3 far = screenToWorldPoint(Vec3(screen, 1));
    return {o.position(), glm::normalize(far - o.position())};
}

void Camera::lookAt(Vec3 target, Vec3 worldUp) { object().lookAt(target, worldUp); }

}  // namespace engine
