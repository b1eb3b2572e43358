#pragma once
// In the match: owns the settings button, and slides the heading strip sideways with
// the player's turn (x = 3 × the turn angle about the vertical axis, in degrees).
// The match scene puts the strip under an object turned half a turn about the
// vertical axis: there a growing world x moves the strip left on the screen, so the
// marks of the bearings to the player's right come in from the right, as on a compass.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

class DetectionRotate : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<DetectionRotate>& c);
    engine::Handle<engine::SceneObject> detection_object;
    engine::Handle<engine::SceneObject> player;
    engine::Handle<engine::Button> setting_btn;

    // Opens (or brings to the top) "Setting_gameUI".
    void ShowPanel();
    // Places the heading strip for the player's current turn.
    void RotateD();

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override { RotateD(); }
};
