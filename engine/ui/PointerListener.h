#pragma once
// What a component implements to receive pointer events (mouse and touches) routed
// to its object by the pointer router (engine/ui/PointerRouter.h, which tells when
// each hook is called). A hook returns true when it handled the event; an unhandled
// event goes on to the parent object. Only enabled components of active objects are
// called.
//
//   class Knob : public engine::Component, public engine::PointerListener {
//   protected:
//       bool onDrag(engine::PointerEvent& e) override;
//       bool blocksPointer() const override { return true; }
//   };
#include "engine/core/Math.h"

namespace engine {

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

class PointerListener {
public:
    virtual ~PointerListener() = default;

protected:
    virtual bool onPointerDown(PointerEvent&) { return false; }
    virtual bool onPointerUp(PointerEvent&) { return false; }
    virtual bool onPointerClick(PointerEvent&) { return false; }
    virtual bool onBeginDrag(PointerEvent&) { return false; }
    virtual bool onDrag(PointerEvent&) { return false; }
    virtual bool onEndDrag(PointerEvent&) { return false; }
    // True if this component stops the pointer (a picture, a text, a widget): the
    // topmost such object under the pointer receives the event.
    virtual bool blocksPointer() const { return false; }

private:
    friend class PointerRouter;
};

}  // namespace engine
