#pragma once
// The third-person camera: sits behind and above its target at the current camera
// state's distance and height, turned by a horizontal angle (about the world's up
// axis) and a vertical angle (pitch, positive looking down), and pulled in front of
// any wall between the target and itself by a sphere cast (first from the head out
// to the side, then from there back). A change of state either
// jumps or eases over about 1 / smoothSpeed seconds. The state's field of view is
// the view of the camera on the same object.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "framework/CameraState.h"

#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

class ThirdPersonCamera : public engine::Component {
public:
    engine::Handle<engine::SceneObject> target;
    // The states by name; defaultState names the one a reset returns to. A state
    // that is not listed is the built-in default values under that name.
    std::vector<CameraState> states;
    std::string defaultState = "Default";
    // The state used from the first frame until the first change; the default
    // state if empty.
    std::string startState;
    float smoothSpeed = 3;        // 1/s
    float minVerticalAngle = -40;  // degrees
    float maxVerticalAngle = 80;
    float cullingRadius = 0.2f;   // metres: the sphere kept clear of walls
    // Layers that stop the camera; the target's own layer never does.
    int cullingLayers = ~(1 << 2);
    float sensitivityX = 3;       // degrees per unit of camera input per frame
    float sensitivityY = 3;
    float turnScale = 1;          // a factor on both sensitivities (the aim assist lowers it)
    float horizontalAngle = 0;
    float verticalAngle = 10;

    static void Describe(engine::ClassBuilder<ThirdPersonCamera>& c);

    void SetTarget(engine::SceneObject* newTarget);
    void ChangeState(const std::string& name, bool smooth);
    void ResetState();
    const std::string& currentStateName() const { return wanted_.name; }
    // Turns the camera by camera input (x turns, y pitches), within the pitch limits.
    void RotateCamera(float x, float y);
    // The values in use now (between two states while a change eases).
    const CameraState& current() const { return current_; }
    // Places the camera for the target's current pose (also done every frame).
    void UpdateCamera(float dt);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    CameraState StateNamed(const std::string& name) const;
    // How far the camera may sit from `pivot` along `dir` before a wall.
    float ClearDistance(engine::Vec3 pivot, engine::Vec3 dir, float distance) const;

    CameraState wanted_;
    CameraState current_;
    bool easing_ = false;
    bool stateChosen_ = false;  // a state was asked for before the first frame
};
