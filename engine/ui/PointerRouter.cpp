/*
 * Turns each frame's touches or mouse state into press, move and release calls per pointer id, and
 * those into hook calls on scene objects. A press hit-tests the loaded scenes, bubbles Down upward
 * and stores the result in `pointers_`; later moves decide once whether a drag starts and on what;
 * a release removes the entry, then sends Up, Click and EndDrag in that order. Objects are kept
 * between calls as handles and looked up again before use, since a hook may destroy them.
 */
#include "engine/ui/PointerRouter.h"
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// The topmost pointer-blocking object at one point: canvases of a higher sort order
// above, and within one order the later object in depth-first order above.
struct HitSearch {
    Vec2 point;
    bool (*blocks)(const SceneObject&);
    SceneObject* best = nullptr;
    int bestOrder = 0;

    // Visits a parent before its children and siblings in order, so `>=` lets the later object win
    // within one sort order. Across orders the number decides: once an object on order 5 is found,
    // one on order 0 visited afterwards fails 0 >= 5.
    void visit(SceneObject& o, const UiPlacement& parent, const Canvas* canvas, const ScreenRect* clip) {
        if (!o.activeInTree()) return;
        // A canvas further down replaces the outer one for its whole subtree, including its sort
        // order.
        if (const Canvas* c = o.get<Canvas>()) canvas = c;
        const UiPlacement here = PlaceInParent(o, parent);
        if (canvas && canvas->enabled() && (!clip || clip->contains(point)) && here.rect.contains(point) &&
            blocks(o) && (!best || canvas->sortOrder >= bestOrder)) {
            best = &o;
            bestOrder = canvas->sortOrder;
        }
        ScreenRect clipped;
        // An object is tested against its ancestors' clip, not its own; its own rectangle, cut to
        // theirs, limits only its children. `clipped` lives on this call's stack, which lasts as
        // long as the recursion that points to it.
        if (ClipsChildren(o)) {
            clipped.min = clip ? glm::max(clip->min, here.rect.min) : here.rect.min;
            clipped.max = clip ? glm::min(clip->max, here.rect.max) : here.rect.max;
            clip = &clipped;
        }
        for (size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i), here, canvas, clip);
    }
};

// Widgets that take a press themselves, so a release on them is not a click on an
// object above them.
bool TakesPress(const SceneObject& o) {
    for (size_t i = 0; i < o.componentCount(); ++i) {
        const Component* c = o.component(i);
        if (c->isActiveAndEnabled() &&
            (dynamic_cast<const Button*>(c) || dynamic_cast<const Toggle*>(c) || dynamic_cast<const Slider*>(c)))
            return true;
    }
    return false;
}

Handle<SceneObject> HandleOf(SceneObject* o) { return o ? o->handle() : Handle<SceneObject>(); }

}  // namespace

bool PointerRouter::blocksPointer(const SceneObject& o) {
    for (size_t i = 0; i < o.componentCount(); ++i) {
        const Component* c = o.component(i);
        if (const auto* l = c->listener<PointerListener>(); l && c->isActiveAndEnabled() && l->blocksPointer())
            return true;
    }
    return false;
}

SceneObject* PointerRouter::hitTest(Vec2 screen) const {
    HitSearch search{screen, &PointerRouter::blocksPointer};
    // Roots are placed in a parent the size of the screen at scale 1, so hit testing works in
    // screen pixels.
    const UiPlacement screenPlace{{Vec2(0), engine_.platform().screenSize()}, Vec2(1)};
    for (Scene* s : engine_.loadedScenes())
        for (size_t i = 0; i < s->rootCount(); ++i) search.visit(*s->root(i), screenPlace, nullptr, nullptr);
    return search.best;
}

bool PointerRouter::isPressed(const SceneObject& o) const {
    for (const auto& [id, p] : pointers_)
        if (p.pressed.get() == &o) return true;
    return false;
}

ClickCheck PointerRouter::wouldClick(const SceneObject& target) const {
    ClickCheck out;
    out.point = PlacementOf(target).rect.center();
    out.hit = hitTest(out.point);
    out.reaches = out.hit && (out.hit == &target || out.hit->isDescendantOf(&target));
    return out;
}

// ---- Delivery ----

bool PointerRouter::deliver(SceneObject& o, Hook hook, PointerEvent& e) {
    // The listeners are found before any is called, each kept with a handle of its
    // component: a hook may destroy or switch off the object or its other components.
    struct Receiver {
        Handle<Component> component;
        PointerListener* listener;
    };
    std::vector<Receiver> receivers;
    for (size_t i = 0; i < o.componentCount(); ++i) {
        Component* c = o.component(i);
        if (auto* l = c->listener<PointerListener>()) receivers.push_back({c->handle(), l});
    }
    bool handled = false;
    // `|=` does not short-circuit: one listener handling the event does not keep it from the
    // others on the same object.
    for (auto& [h, l] : receivers) {
        Component* c = h.get();
        // Checked anew for each listener, as an earlier hook in this loop may have destroyed or
        // disabled this one.
        if (!c || !c->isActiveAndEnabled()) continue;
        switch (hook) {
            case Hook::Down: handled |= l->onPointerDown(e); break;
            case Hook::Up: handled |= l->onPointerUp(e); break;
            case Hook::Click: handled |= l->onPointerClick(e); break;
            case Hook::BeginDrag: handled |= l->onBeginDrag(e); break;
            case Hook::Drag: handled |= l->onDrag(e); break;
            case Hook::EndDrag: handled |= l->onEndDrag(e); break;
        }
    }
    return handled;
}

Handle<SceneObject> PointerRouter::bubble(SceneObject* from, Hook hook, PointerEvent& e) {
    Handle<SceneObject> cur = HandleOf(from);
    while (SceneObject* o = cur.get()) {
        // The parent is read before the hooks run, because afterwards `o` may be gone and could no
        // longer be asked.
        Handle<SceneObject> up = HandleOf(o->parent());
        if (deliver(*o, hook, e)) return cur;
        cur = up;
    }
    return {};
}

PointerEvent PointerRouter::makeEvent(int id, const Pointer& p, Vec2 position, Vec2 delta, SceneObject* hit) const {
    PointerEvent e;
    e.pointerId = id;
    e.position = position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.pressed = p.pressed.get();
    e.hit = hit;
    e.dragging = p.dragging;
    return e;
}

// ---- Routing ----

void PointerRouter::route() {
    const Input& in = engine_.input();
    const std::vector<Touch> touches = in.touches();

    // Fingers the input no longer reports are gone without a release: end them
    // without a click.
    std::vector<int> lost;
    // Ids are collected first and released after the loop, since `release` erases from the map
    // being walked here. The mouse (-1) is never in the touch list, so it is left out.
    for (auto& [id, p] : pointers_) {
        auto same = [id = id](const Touch& t) { return t.fingerId == id; };
        if (id >= 0 && std::none_of(touches.begin(), touches.end(), same)) lost.push_back(id);
    }
    for (int id : lost) release(id, pointers_[id].lastPosition, true);

    if (!touches.empty()) {
        // The first touch also raises the mouse button; it is routed once, as a finger.
        for (const Touch& t : touches) {
            switch (t.phase) {
                case TouchPhase::Began: press(t.fingerId, t.position); break;
                case TouchPhase::Moved:
                case TouchPhase::Stationary: move(t.fingerId, t.position); break;
                case TouchPhase::Ended:
                    // Down and up within one frame: a tap.
                    if (!pointers_.count(t.fingerId)) press(t.fingerId, t.position);
                    release(t.fingerId, t.position, false);
                    break;
                case TouchPhase::Cancelled: release(t.fingerId, t.position, true); break;
            }
        }
        return;
    }

    const Vec2 m = in.mousePosition();
    if (in.mouseDown())
        press(-1, m);
    else if (pointers_.count(-1)) {
        // The frame of the button's release must count here too: ending the pointer as cancelled
        // would leave nothing for the last line of this function to click with.
        if (in.mouseHeld() || in.mouseUp())
            move(-1, m);
        else
            release(-1, m, true);  // the button went up unseen
    }
    if (in.mouseUp()) release(-1, m, false);
}

void PointerRouter::press(int id, Vec2 position) {
    // A second press under the same id ends the first without a click, so its object still gets
    // Up.
    if (pointers_.count(id)) release(id, position, true);
    Pointer p;
    p.pressPosition = p.lastPosition = position;
    SceneObject* hit = hitTest(position);
    p.pressHit = HandleOf(hit);
    PointerEvent e = makeEvent(id, p, position, Vec2(0), hit);
    p.pressed = bubble(hit, Hook::Down, e);
    // Stored only after the Down hooks have run, so `isPressed` does not yet report this press to
    // them.
    pointers_[id] = p;
}

void PointerRouter::move(int id, Vec2 position) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer& p = it->second;  // stays valid: hooks cannot end a pointer
    if (position == p.lastPosition) return;

    // With a threshold of 10, a press at (100, 100) moved to (106, 108) has gone exactly 10 pixels
    // and starts the search, with a first delta of (6, 8) that includes earlier small moves.
    if (!p.dragDecided && glm::length(position - p.pressPosition) >= dragThreshold) {
        p.dragDecided = true;
        p.lastPosition = position;
        PointerEvent e = makeEvent(id, p, position, position - p.pressPosition, hitTest(position));
        e.dragging = true;
        // The search starts at the object hit, not the one that took the press, so a button can
        // hold the press while a scroll view above it takes the drag.
        Handle<SceneObject> cur = p.pressHit;
        while (SceneObject* o = cur.get()) {
            Handle<SceneObject> up = HandleOf(o->parent());
            if (deliver(*o, Hook::BeginDrag, e)) {
                p.dragged = cur;
                // The first Drag follows at once with the same delta, so the movement up to the
                // threshold is not lost. The handle is read again because BeginDrag may have
                // destroyed the object.
                if (SceneObject* d = cur.get()) deliver(*d, Hook::Drag, e);
                break;
            }
            if (deliver(*o, Hook::Drag, e)) {
                p.dragged = cur;
                break;
            }
            cur = up;
        }
        // With no taker this stays false, and `dragDecided` keeps later moves from searching
        // again.
        p.dragging = static_cast<bool>(p.dragged);
        return;
    }

    const Vec2 delta = position - p.lastPosition;
    p.lastPosition = position;
    if (!p.dragging) return;
    if (SceneObject* d = p.dragged.get()) {
        PointerEvent e = makeEvent(id, p, position, delta, hitTest(position));
        deliver(*d, Hook::Drag, e);
    }
}

void PointerRouter::release(int id, Vec2 position, bool cancelled) {
    if (!pointers_.count(id)) return;
    // Applies the final movement first, which may itself begin a drag and so affect whether this
    // release clicks.
    move(id, position);
    auto it = pointers_.find(id);
    Pointer p = std::move(it->second);
    // Erased before Up and Click are sent, so those hooks already see the object as no longer
    // pressed.
    pointers_.erase(it);

    Handle<SceneObject> hit = HandleOf(hitTest(position));
    PointerEvent e = makeEvent(id, p, position, Vec2(0), hit.get());
    if (SceneObject* o = p.pressed.get()) deliver(*o, Hook::Up, e);
    if (!cancelled) click(p, hit.get(), e);
    if (SceneObject* d = p.dragging ? p.dragged.get() : nullptr) {
        // Built again from the handles, as the Up and Click hooks may have destroyed objects the
        // old event points to.
        e = makeEvent(id, p, position, Vec2(0), hit.get());
        deliver(*d, Hook::EndDrag, e);
    }
}

void PointerRouter::click(Pointer& p, SceneObject* releaseHit, PointerEvent& e) {
    SceneObject* pressed = p.pressed.get();
    // A drag on another object, or on one since destroyed, rules out the click; a drag on the
    // pressed object itself does not.
    if (p.dragging && (!p.dragged || p.dragged.get() != pressed)) return;
    if (!releaseHit) return;
    e = makeEvent(e.pointerId, p, e.position, Vec2(0), releaseHit);
    if (pressed) {
        // Climbs from the release hit to the pressed object. A release on a button's plain label
        // reaches the button and clicks it; running out of parents means the release was outside.
        for (SceneObject* o = releaseHit; o != pressed; o = o->parent())
            if (!o || TakesPress(*o)) return;  // released outside, or on another widget
        deliver(*pressed, Hook::Click, e);
        return;
    }
    SceneObject* pressHit = p.pressHit.get();
    if (!pressHit) return;
    // Climbs to the nearest object holding both ends: pressing one item and releasing on its
    // sibling offers the click to their shared parent.
    SceneObject* common = releaseHit;
    while (common && common != pressHit && !pressHit->isDescendantOf(common)) common = common->parent();
    if (common) bubble(common, Hook::Click, e);
}

}  // namespace engine
