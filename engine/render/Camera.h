#pragma once
// A camera on a scene object: it looks along its object's forward (+Z) axis from the
// object's position, with perspective or orthographic projection, into a viewport
// rectangle of the screen.
//
// Screen points are pixels from the bottom-left corner of the screen; their z is the
// distance in front of the camera, along its forward axis, in world units.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace engine {

class Engine;

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length
};

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60;      // vertical, degrees (perspective)
    float orthographicSize = 5;  // half the height seen, world units (orthographic)
    float nearClip = 0.3f;
    float farClip = 1000;
    Rect viewport{0, 0, 1, 1};   // fractions of the screen
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    bool clearColor = true;      // false: keep what earlier cameras drew, clear depth only
    int depth = 0;               // cameras draw in rising depth order

    // The camera of the scene: the first enabled camera on an active object tagged
    // "MainCamera", else the first enabled camera; nullptr when there is none.
    static Camera* Main(Engine& engine);

    // The viewport in screen pixels, and its width over its height (1 when empty).
    Rect pixelRect() const;
    float aspect() const;
    Vec2 screenSize() const;

    // World to view space (looking along +Z, left-handed) and view to clip space
    // (depth -1 at the near plane, 1 at the far plane).
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    Vec3 worldToScreenPoint(Vec3 world) const;
    // The world point under a screen point at its z distance in front of the camera;
    // the exact inverse of worldToScreenPoint.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // The ray from the camera through a screen point.
    Ray screenPointToRay(Vec2 screen) const;
    // Turns the camera's object to look at a world point.
    void lookAt(Vec3 target, Vec3 worldUp = Vec3(0, 1, 0));

    static void Describe(ClassBuilder<Camera>& c);

private:
    // Half the width and height of the view at distance 1 (perspective) or the half
    // extents of the view (orthographic).
    Vec2 halfExtent() const;
};

}  // namespace engine
