/*
 * Turns the player's heading into the sideways place of a strip, and opens the settings panel on a
 * click. Creation binds the button, the first frame reports unset handles once, and RotateD
 * returns silently without them, so the log is not filled every frame.
 */
#include "app/DetectionRotate.h"

#include "app/Setting_gameUI.h"
#include "app/UIManager.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/ui/BindClick.h"

namespace {
constexpr float kStripUnitsPerDegree = 3.0f;
}

void DetectionRotate::onCreate() {
    if (!BindClick(*this, setting_btn.get(), &DetectionRotate::ShowPanel))
        reportError(".setting_btn is not set; the settings panel cannot be opened");
}

void DetectionRotate::onFirstFrame() {
    if (!detection_object) reportError(".detection_object is not set; the heading strip stays");
    if (!player) reportError(".player is not set; the heading strip stays");
}

void DetectionRotate::ShowPanel() {
    if (UIManager* manager = UIManager::Current(*this))
        manager->ShowUI<Setting_gameUI>("Setting_gameUI");
}

void DetectionRotate::RotateD() {
    engine::SceneObject* strip = detection_object.get();
    engine::SceneObject* turning = player.get();
    if (!strip || !turning) return;
    engine::Vec3 p = strip->position();
    // Only x changes; y and z are written back as read. A turn of 90 degrees gives x = 3 × 90 =
    // 270.
    p.x = kStripUnitsPerDegree * turning->euler().y;
    strip->setPosition(p);
}

void DetectionRotate::Describe(engine::ClassBuilder<DetectionRotate>& c) {
    c.field("detection_object", &DetectionRotate::detection_object)
        .field("player", &DetectionRotate::player)
        .field("setting_btn", &DetectionRotate::setting_btn)
        .method("ShowPanel", &DetectionRotate::ShowPanel)
        .method("RotateD", &DetectionRotate::RotateD);
}
