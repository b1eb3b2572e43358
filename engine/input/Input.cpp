#include "engine/input/Input.h"

namespace engine {

float Input::axis(std::string_view name) const {
    auto it = axes_.find(std::string(name));
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::feedTouchDown(int id, Vec2 p) {
    Finger& f = fingers_[id];
    f = Finger{};
    f.position = f.lastPosition = p;
    f.down = f.began = true;
    heard(InputFeed::Kind::TouchDown, {}, Vec3(p, 0), id);
}

void Input::feedTouchMove(int id, Vec2 p) {
    auto it = fingers_.find(id);
    if (it == fingers_.end() || !it->second.down || it->second.position == p) return;
    it->second.position = p;
    heard(InputFeed::Kind::TouchMove, {}, Vec3(p, 0), id);
}

void Input::feedTouchUp(int id, bool cancelled) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    it->second.ended = true;
    it->second.cancelled = cancelled;
    heard(cancelled ? InputFeed::Kind::TouchCancel : InputFeed::Kind::TouchUp, {}, Vec3(0), id);
}

void Input::feedMouseButton(bool down, Vec2 p) {
    mousePos_ = p;
    if (down) {
        mouseFedDown_ = true;
        mouseFedHeld_ = true;
    } else {
        mouseFedUp_ = true;
        mouseFedHeld_ = false;
    }
    heard(down ? InputFeed::Kind::MouseDown : InputFeed::Kind::MouseUp, {}, Vec3(p, 0));
}

void Input::feedMouseMove(Vec2 p) {
    if (mousePos_ == p) return;
    mousePos_ = p;
    heard(InputFeed::Kind::MouseMove, {}, Vec3(p, 0));
}
void Input::feedKey(std::string key) {
    if (keysFed_.insert(key).second) heard(InputFeed::Kind::Key, std::move(key));
}
void Input::feedKeyHeld(std::string key, bool held) {
    if (held ? keysHeldFed_.insert(key).second : keysHeldFed_.erase(key) > 0)
        heard(held ? InputFeed::Kind::KeyHeld : InputFeed::Kind::KeyReleased, std::move(key));
}
void Input::feedAcceleration(Vec3 a) {
    if (accel_ == a) return;
    accel_ = a;
    heard(InputFeed::Kind::Tilt, {}, a);
}
void Input::pressButton(std::string name) {
    if (buttonsFed_.insert(name).second) heard(InputFeed::Kind::Button, std::move(name));
}
void Input::setButtonHeld(std::string name, bool held) {
    if (held) {
        if (buttonsHeldFed_.insert(name).second) heard(InputFeed::Kind::ButtonHeld, std::move(name));
        return;
    }
    if (!buttonsHeldFed_.erase(name)) return;
    // Held and let go before any frame saw it (a quick click): still one frame of
    // press, as a key tapped within a frame is still pressed.
    if (!buttonsHeld_.count(name)) buttonsFed_.insert(name);
    heard(InputFeed::Kind::ButtonReleased, std::move(name));
}
void Input::setAxis(std::string name, float value) {
    // An axis never set reads 0, so setting it to 0 changes nothing a reader sees.
    if (axis(name) == value) return;
    axes_[name] = value;
    heard(InputFeed::Kind::Axis, std::move(name), Vec3(value, 0, 0));
}

void Input::beginFrame() {
    // Touches: fingers that ended last frame are gone; new ones begin.
    touches_.clear();
    bool firstDown = false, firstUp = false, firstHeld = false;
    Vec2 firstPos{0};
    bool first = true;
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        if (!f.down) {
            it = fingers_.erase(it);
            continue;
        }
        Touch t;
        t.fingerId = it->first;
        t.position = f.position;
        t.deltaPosition = f.began ? Vec2(0) : f.position - f.lastPosition;
        if (f.ended)
            t.phase = f.cancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
        else if (f.began)
            t.phase = TouchPhase::Began;
        else
            t.phase = t.deltaPosition != Vec2(0) ? TouchPhase::Moved : TouchPhase::Stationary;
        if (first) {
            firstPos = f.position;
            firstDown = f.began;
            firstUp = f.ended;
            firstHeld = !f.ended;
            first = false;
        }
        touches_.push_back(t);
        f.lastPosition = f.position;
        f.began = false;
        if (f.ended) f.down = false;
        ++it;
    }

    // The primary mouse button, also raised by the first touch.
    mouseDown_ = mouseFedDown_ || firstDown;
    mouseUp_ = mouseFedUp_ || firstUp;
    mouseHeld_ = mouseFedHeld_ || firstHeld;
    if (!touches_.empty()) mousePos_ = firstPos;
    mouseFedDown_ = mouseFedUp_ = false;

    keysPressed_ = std::move(keysFed_);
    keysFed_.clear();
    keysHeld_ = keysHeldFed_;
    keysHeld_.insert(keysPressed_.begin(), keysPressed_.end());

    // Virtual buttons: held this frame if pressed or held by the feeder; down when
    // pressed or newly held, up when held last frame and not now.
    std::set<std::string> held = buttonsHeldFed_;
    held.insert(buttonsFed_.begin(), buttonsFed_.end());
    buttonsDown_ = std::move(buttonsFed_);
    buttonsFed_.clear();
    for (auto& b : held)
        if (!buttonsHeld_.count(b)) buttonsDown_.insert(b);
    buttonsUp_.clear();
    for (auto& b : buttonsHeld_)
        if (!held.count(b)) buttonsUp_.insert(b);
    buttonsHeld_ = std::move(held);
}

}  // namespace engine
