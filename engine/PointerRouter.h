#pragma once
// Routes pointer events (mouse and touches) to UI objects: each press is hit-tested
// against active objects whose components block the pointer, topmost first (the
// last drawn, i.e. later siblings and children above their parents), and the event
// goes to the first object from the hit one up through its parents whose component
// handles it.
#include "engine/Math.h"

#include <map>
#include <string>

namespace engine {

class Engine;
class SceneObject;

struct PointerEvent {
    int pointerId = -1;         // -1 the mouse, else the finger id
    Vec2 position{0};           // screen pixels, origin bottom left
    Vec2 delta{0};              // movement since the last event
    Vec2 pressPosition{0};
    SceneObject* pressed = nullptr;  // the object that took the press
    SceneObject* hit = nullptr;      // the topmost object under the pointer
    bool dragging = false;
};

class PointerRouter {
public:
    explicit PointerRouter(Engine& engine) : engine_(engine) {}
    // Called by the engine once per frame, after the input of the frame is read.
    void route();
    // The topmost pointer-blocking active object at `screen`, or nullptr.
    SceneObject* hitTest(Vec2 screen) const;

private:
    Engine& engine_;
};

}  // namespace engine
