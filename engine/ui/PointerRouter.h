#pragma once
// Routes pointer events (mouse and touches) to UI objects: each press is hit-tested
// against active objects whose components block the pointer, topmost first (the
// last drawn, i.e. later siblings and children above their parents), and the event
// goes to the first object from the hit one up through its parents whose component
// handles it.
//
// Per pointer (the mouse is pointer -1, a finger its finger id):
//   press    onPointerDown up from the hit object; the object that handles it took
//            the press.
//   move     once the pointer is dragThreshold pixels from where it was pressed, a
//            drag begins on the first object up from the pressed hit that handles
//            onBeginDrag (or, lacking one, onDrag); that object then gets onDrag
//            every frame the pointer moves.
//   release  onPointerUp to the object that took the press; then onPointerClick to
//            it if the release lands on it (on it or on one of its children, with no
//            other button, toggle or slider in between) and no drag began on another
//            object; then onEndDrag to the dragged object. A press that no object
//            took clicks the first object handling onPointerClick up from the
//            deepest object that holds both the press and the release hit.
// A cancelled touch gets onPointerUp and onEndDrag but no click. Every component of
// an object that is a PointerListener receives the event; only active objects and
// enabled components take part.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerListener.h"

#include <map>
#include <string>

namespace engine {

class Engine;
class SceneObject;

// What a press and release at the centre of an object's rectangle would meet.
struct ClickCheck {
    Vec2 point{0};               // the centre, in screen pixels
    SceneObject* hit = nullptr;  // the topmost pointer-blocking object there, or nullptr
    bool reaches = false;        // hit is the object itself or one of its descendants
};

class PointerRouter {
public:
    explicit PointerRouter(Engine& engine) : engine_(engine) {}
    // Called by the engine once per frame, after the input of the frame is read.
    void route();
    // The topmost pointer-blocking active object at `screen`, or nullptr.
    SceneObject* hitTest(Vec2 screen) const;
    // Whether a click at the centre of `target`'s rectangle would land on it, and
    // what it would land on instead. Calls no component.
    ClickCheck wouldClick(const SceneObject& target) const;
    // True while a pointer that pressed `o` is held (a button's pressed look).
    bool isPressed(const SceneObject& o) const;

    // How far (pixels) a pressed pointer moves before a drag begins.
    float dragThreshold = 10;

private:
    enum class Hook { Down, Up, Click, BeginDrag, Drag, EndDrag };
    struct Pointer {
        Handle<SceneObject> pressHit;  // the topmost object at the press
        Handle<SceneObject> pressed;   // the object that took the press
        Handle<SceneObject> dragged;   // the object the drag began on
        Vec2 pressPosition{0};
        Vec2 lastPosition{0};
        bool dragDecided = false;  // the threshold was passed and the drag object sought
        bool dragging = false;
    };

    void press(int id, Vec2 position);
    void move(int id, Vec2 position);
    void release(int id, Vec2 position, bool cancelled);
    void click(Pointer& p, SceneObject* releaseHit, PointerEvent& e);
    PointerEvent makeEvent(int id, const Pointer& p, Vec2 position, Vec2 delta, SceneObject* hit) const;
    // Gives the event to every active listener of `o`; true if one handled it.
    static bool deliver(SceneObject& o, Hook hook, PointerEvent& e);
    // Delivers up from `from` through its parents; the object that handled it.
    static Handle<SceneObject> bubble(SceneObject* from, Hook hook, PointerEvent& e);
    // True if an active listener of `o` stops the pointer.
    static bool blocksPointer(const SceneObject& o);

    Engine& engine_;
    std::map<int, Pointer> pointers_;
};

}  // namespace engine
