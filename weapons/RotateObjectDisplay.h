#pragma once
// Turns the weapon model on show: a slow idle spin while no finger touches the
// screen, a turn under a moving finger, and an ease back to the rest pose (no
// rotation) over one second after the finger lifts. Finger turning works only once
// such a reset has finished, so it is off until the first lift. Also fits
// attachments onto the model's attachment nodes.
//
// Angles in degrees, finger movement in pixels, times in game seconds. The finger
// turn is per pixel and not scaled by the frame time; the idle spin is.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class RotateObjectDisplay : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<RotateObjectDisplay>& c);
    static constexpr float kIdleDegreesPerSecond = 6;
    static constexpr double kResetSeconds = 1;

    engine::Handle<engine::SceneObject> weaponObject;  // the model on show
    float rotationSpeed = 0.2f;                        // degrees per pixel of finger movement
    bool rotateEnd = false;                            // a reset has finished: finger turning is on

    // Fits the attachment of kind `id` (101 to 111) on the model on show: a sight on
    // "01miaozhun" (child id - 101), a suppressor on "02xiaoying" (clearing
    // "03buchang"), a compensator on "03buchang" (clearing "02xiaoying"), a grip on
    // "04Grip1". Other values change nothing.
    void ShowBujian(int id);

protected:
    void onFrame() override;

private:
    engine::Routine ResetRotation();
};
