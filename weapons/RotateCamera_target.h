#pragma once
// An orbit view: a finger moving inside `touchArea` turns `target`, and the camera
// object stays at `offset` in the target's turned frame, looking at it. A marker
// (`touchPointer`) follows the finger and `pointer_object` shows while a finger is
// down.
//
// The turn is `speed` degrees per pixel per second of frame time, so the same drag
// turns the target less at a higher frame rate.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <set>
#include <string>

namespace engine {
class UiRect;
}

class RotateCamera_target : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<RotateCamera_target>& c);
    engine::Handle<engine::SceneObject> target;        // turned and looked at
    engine::Handle<engine::SceneObject> cameraObject;  // the camera's object, placed around the target
    float speed = 10;
    engine::Handle<engine::UiRect> touchArea;          // drags count only inside it
    engine::Handle<engine::UiRect> touchPointer;       // moved to the finger
    engine::Handle<engine::SceneObject> pointer_object;  // shown while a finger touches
    engine::Vec3 offset{0, 2, -5};
    engine::Vec2 previousPosition{0};                  // finger position of the last frame with a touch

protected:
    void onFrame() override;

private:
    // Logs once per field that the frame needed and found empty.
    void reportMissing(const char* field);
};
