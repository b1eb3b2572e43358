// The steps that act on the game: input fed for a frame, clicks checked against
// what they would reach, drags, calls of a method by name, pictures.
#include "game/GameRunner.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/json/JsonValue.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/Ui.h"
#include "game/GameView.h"

#include <fmt/format.h>

using engine::Json;

// Hands one step to the engine's input and runs no frame, so the game sees it in the frame the
// caller runs next. Step kinds that are not input fall to the default and count as done; only a
// press that would reach another object fails.
bool GameRunner::feed(const Step& s) {
    engine::Input& in = engine_->input();
    // Checked before anything is fed, so a mismatch leaves the input as it was. The paths must be
    // equal as text; an empty one stands for nothing hit, so an empty `pressOn` asks that the
    // press reach nothing.
    if (s.pressOn && ((s.kind == Step::Kind::Touch && s.phase == engine::TouchPhase::Began) ||
                      (s.kind == Step::Kind::Mouse && s.mouse == Step::MouseAction::Down))) {
        const std::string reached = hitPath(s.from);
        if (reached != *s.pressOn)
            return stepFailed(s, fmt::format("the press at ({}, {}) reaches {}, not \"{}\" as when it was recorded",
                                             engine::FormatDefault(s.from.x), engine::FormatDefault(s.from.y),
                                             reached.empty() ? "nothing" : "\"" + reached + "\"", *s.pressOn));
    }
    using K = Step::Kind;
    switch (s.kind) {
        case K::Touch:
            switch (s.phase) {
                case engine::TouchPhase::Began: in.feedTouchDown(s.finger, s.from); break;
                case engine::TouchPhase::Moved: in.feedTouchMove(s.finger, s.from); break;
                case engine::TouchPhase::Stationary: break;
                case engine::TouchPhase::Ended:
                case engine::TouchPhase::Cancelled:
                    // The release itself carries no position, so the last one goes in first as a
                    // move. Without `hasPosition` the finger lifts where it was last fed.
                    if (s.hasPosition) in.feedTouchMove(s.finger, s.from);
                    in.feedTouchUp(s.finger, s.phase == engine::TouchPhase::Cancelled);
                    break;
            }
            break;
        case K::Mouse:
            // Any action other than a move is a button change: Down presses, and what is left
            // releases.
            if (s.mouse == Step::MouseAction::Move)
                in.feedMouseMove(s.from);
            else
                in.feedMouseButton(s.mouse == Step::MouseAction::Down, s.from);
            break;
        case K::Key: in.feedKey(s.name); break;
        case K::KeyDown:
            // A key going down is both a press and the start of a hold. K::Key feeds the press
            // alone, and K::KeyUp ends the hold alone.
            in.feedKey(s.name);
            in.feedKeyHeld(s.name, true);
            break;
        case K::KeyUp: in.feedKeyHeld(s.name, false); break;
        case K::Tilt: in.feedAcceleration(s.tilt); break;
        case K::Button: in.pressButton(s.name); break;
        case K::ButtonDown: in.setButtonHeld(s.name, true); break;
        case K::ButtonUp: in.setButtonHeld(s.name, false); break;
        case K::Axis:
            for (const auto& [name, value] : s.axes) in.setAxis(name, value);
            break;
        // The inner assignment runs first, so `screenSize_` has a value to dereference, and the
        // run keeps the size it gave to the platform.
        case K::ScreenSize: engine_->platform().size = *(screenSize_ = s.to); break;
        default: break;
    }
    return true;
}

// What a click on `target` reaches: true when the target takes it and can act on it;
// false when it takes it but is not interactable; else the path of the object that
// takes it instead, or null when nothing is there.
Json GameRunner::clickVerdict(engine::SceneObject& target, const engine::ClickCheck& check) const {
    // The order counts: past these two returns there is a hit object and the click reaches the
    // target. With target "Menu/Play" and hit "Menu/Play/Text", the walk up passes the text and
    // ends at the target; with target "Menu" and a button on Play, the verdict is "Menu/Play".
    if (!check.hit) return nullptr;
    if (!check.reaches) return check.hit->path();
    // A button or toggle between the hit object and the target takes the click itself.
    for (engine::SceneObject* o = check.hit; o && o != &target; o = o->parent())
        if (o->get<engine::Button>() || o->get<engine::Toggle>()) return o->path();
    // A target with neither component passes the test below and gives true. One that has both must
    // have both usable.
    const auto* button = target.get<engine::Button>();
    const auto* toggle = target.get<engine::Toggle>();
    if ((button && (!button->interactable || !button->isActiveAndEnabled())) ||
        (toggle && (!toggle->interactable || !toggle->isActiveAndEnabled())))
        return false;
    return true;
}

// Presses and releases the mouse at the point found for the object, one frame apart, and runs a
// frame after each. The verdict goes into the trace but does not decide: the press is fed even
// when something else would take it.
bool GameRunner::click(const Step& s, bool toggle) {
    // The path must lead to an active object; the second look-up among all objects only picks the
    // message.
    engine::SceneObject* o = engine_->findActive(s.name);
    if (!o)
        return stepFailed(s, engine_->findAny(s.name) ? "the object found by that path is not active"
                                                      : "no object found by that path");
    if (!o->get<engine::UiRect>()) return stepFailed(s, o->path() + " has no UI rectangle to click");
    if (toggle) {
        auto* t = o->get<engine::Toggle>();
        if (!t) return stepFailed(s, o->path() + " has no Toggle");
        // The step asks for the toggle to be on, not for a flip, so pressing here would undo it.
        // The event is still traced, with `hit` true and without a hit test, and no frame runs.
        if (t->isOn()) {
            engine_->trace({{"kind", "click"}, {"path", s.name}, {"hit", true}, {"isOn", true}});
            return true;  // already on: nothing to press
        }
    }
    // Taken once, before the press, because the frame in between may move or hide the object. The
    // release uses the same point, so the pointer does not move during the click.
    const engine::ClickCheck check = engine_->pointers().wouldClick(*o);
    engine_->trace({{"kind", "click"}, {"path", s.name}, {"hit", clickVerdict(*o, check)}});
    engine_->input().feedMouseButton(true, check.point);
    if (!waitFrames(1)) return false;
    engine_->input().feedMouseButton(false, check.point);
    return waitFrames(1);
}

// Moves one finger in a straight line from `from` to `to`. It takes `frames` + 2 frames: one after
// the touch goes down, one after each move and one after it lifts.
bool GameRunner::drag(const Step& s) {
    engine::Input& in = engine_->input();
    in.feedTouchDown(s.finger, s.from);
    if (!waitFrames(1)) return false;
    // Counting from 1 makes the last move land on the end point: with 4 frames the fractions are
    // 0.25, 0.5, 0.75 and 1. With 0 frames the loop is skipped, so nothing is divided by zero.
    for (int64_t i = 1; i <= s.frames; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(s.frames);
        in.feedTouchMove(s.finger, s.from + (s.to - s.from) * f);
        if (!waitFrames(1)) return false;
    }
    in.feedTouchUp(s.finger);
    return waitFrames(1);
}

bool GameRunner::call(const Step& s) {
    engine::SceneObject* o = engine_->findActive(s.name);
    if (!o)
        return stepFailed(s, engine_->findAny(s.name) ? "the object found by that path is not active"
                                                      : "no object found by that path");
    // Both branches below must set these two together, since the method is called on `target` at
    // the end.
    engine::Component* target = nullptr;
    const engine::MethodInfo* method = nullptr;
    if (!s.component.empty()) {
        const engine::ClassInfo* info = engine_->classes().find(s.component);
        if (!info) return stepFailed(s, "no component class \"" + s.component + "\"");
        target = o->getByClass(*info);
        if (!target) return stepFailed(s, o->path() + " has no " + s.component);
        // Looked up in the class that the step names, not in the class of the component found.
        method = info->method(s.method);
        if (!method) return stepFailed(s, s.component + " has no registered method \"" + s.method + "\"");
    } else {
        // Without a class name, the first component in index order whose class has the method
        // wins. Components without class information are passed over, and a failed look-up leaves
        // `method` null, so the loop goes on.
        for (size_t i = 0; i < o->componentCount() && !method; ++i)
            if (const engine::ClassInfo* info = o->component(i)->classInfo())
                if ((method = info->method(s.method))) target = o->component(i);
        if (!method) return stepFailed(s, "no component of " + o->path() + " has a method \"" + s.method + "\"");
    }

    engine::Arg arg;
    std::string missing;  // an object argument that is not there
    // ReadArg only says whether the argument fits, so the reader notes the path it could not find.
    // That is why `missing` is tested before `fits`: an absent object gets its own message rather
    // than the one about the argument's type.
    const engine::ObjectArgReader findNow = [&](const std::string& path, engine::Handle<engine::SceneObject>& out) {
        engine::SceneObject* x = engine_->findActive(path);
        if (!x) missing = path;
        if (x) out = x->handle();
        return x != nullptr;
    };
    const bool fits = engine::ReadArg(method->arg, s.arg, arg, findNow);
    if (!missing.empty()) return stepFailed(s, "no active object \"" + missing + "\" for the argument");
    if (!fits)
        return stepFailed(s, fmt::format("{}.{} takes {}", target->className(), s.method,
                                         engine::ArgKindName(method->arg)));
    method->call(*target, arg);
    // Asked after the call, because what the method did may have ended the run.
    return !stopped();
}

// An empty file name from the view is its sign of failure, and `error` then holds the reason.
bool GameRunner::snapshot(const Step& s) {
    std::string error;
    if (view_->snapshot(s.name, error).empty()) return stepFailed(s, error);
    return true;
}
