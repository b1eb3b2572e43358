#pragma once
// Input as the game reads it during a frame. A window or a scenario feeds the next
// frame's state through the feed* calls; beginFrame() turns it into this frame's
// view (touch phases, button edges, keys pressed this frame).
#include "engine/core/Math.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One call of the feed* family that changed what the next frame will see, as a
// recorder hears it. Calls that change nothing (an axis set to the value it has, the
// mouse moved to where it is) are not heard.
struct InputFeed {
    enum class Kind {
        TouchDown, TouchMove, TouchUp, TouchCancel, MouseDown, MouseUp, MouseMove,
        Key, KeyHeld, KeyReleased, Button, ButtonHeld, ButtonReleased, Axis, Tilt
    };
    Kind kind = Kind::Key;
    int finger = 0;       // touches
    Vec3 value{0};        // touch and mouse: the position in x, y; tilt: the acceleration; axis: x
    std::string name;     // key, button, axis
};

struct Touch {
    int fingerId = 0;
    Vec2 position{0};       // screen pixels, origin bottom left
    Vec2 deltaPosition{0};  // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // ---- Read by the game ----
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The i-th touch of this frame; an index past the list gives an empty touch
    // (finger -1, phase Cancelled).
    const Touch& touch(int i) const {
        return i >= 0 && i < touchCount() ? touches_[i] : noTouch_;
    }
    const std::vector<Touch>& touches() const { return touches_; }
    // The primary mouse button; the first touch raises it too.
    bool mouseDown() const { return mouseDown_; }
    bool mouseHeld() const { return mouseHeld_; }
    bool mouseUp() const { return mouseUp_; }
    Vec2 mousePosition() const { return mousePos_; }
    bool keyPressed(std::string_view key) const { return keysPressed_.count(std::string(key)) > 0; }
    bool keyHeld(std::string_view key) const { return keysHeld_.count(std::string(key)) > 0; }
    Vec3 acceleration() const { return accel_; }
    // Named virtual buttons ("Cancel", "Triggers", "A"): a press is one frame of down
    // (and held), then up the next frame. A button held by setButtonHeld is down the
    // first frame it is held and up the first frame it is let go; one held and let go
    // before a frame saw it is down (and held) for one frame, as a press.
    bool buttonDown(std::string_view name) const { return buttonsDown_.count(std::string(name)) > 0; }
    bool buttonHeld(std::string_view name) const { return buttonsHeld_.count(std::string(name)) > 0; }
    bool buttonUp(std::string_view name) const { return buttonsUp_.count(std::string(name)) > 0; }
    float axis(std::string_view name) const;

    // ---- Fed by a window or a scenario, for the next frame ----
    // A finger touches, moves or lifts. Fingers not mentioned stay where they are.
    void feedTouchDown(int fingerId, Vec2 position);
    void feedTouchMove(int fingerId, Vec2 position);
    void feedTouchUp(int fingerId, bool cancelled = false);
    void feedMouseButton(bool down, Vec2 position);
    void feedMouseMove(Vec2 position);
    void feedKey(std::string key);         // pressed (and held) next frame
    void feedKeyHeld(std::string key, bool held);
    void feedAcceleration(Vec3 a);
    void pressButton(std::string name);    // down now, up the frame after
    void setButtonHeld(std::string name, bool held);
    void setAxis(std::string name, float value);

    // Called by the engine at the start of every frame.
    void beginFrame();

    // Hears every feed that changes something (null: nobody listens).
    std::function<void(const InputFeed&)> onFeed;

private:
    struct Finger {
        Vec2 position{0};
        Vec2 lastPosition{0};
        bool down = false, began = false, ended = false, cancelled = false;
    };
    std::map<int, Finger> fingers_;
    std::vector<Touch> touches_;
    bool mouseFedDown_ = false, mouseFedUp_ = false, mouseFedHeld_ = false;
    bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
    Vec2 mousePos_{0};
    std::set<std::string> keysFed_, keysPressed_, keysHeld_, keysHeldFed_;
    Vec3 accel_{0, 0, -1};
    std::set<std::string> buttonsFed_, buttonsDown_, buttonsHeld_, buttonsUp_, buttonsHeldFed_;
    std::map<std::string, float> axes_;
    Touch noTouch_{-1, Vec2(0), Vec2(0), TouchPhase::Cancelled};

    void heard(InputFeed::Kind kind, std::string name = {}, Vec3 value = Vec3(0), int finger = 0) {
        if (onFeed) onFeed(InputFeed{kind, finger, value, std::move(name)});
    }
};

}  // namespace engine
