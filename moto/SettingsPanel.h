#pragma once
// The menu's settings screen: music and vibration switches, music and effects
// volumes, steering speed and the throttle mode, each shown from the preferences
// store whenever the screen opens and stored the moment it is changed. Sound
// changes are applied at once through the scene's AudioSettings; the bike reads
// the steering speed and throttle mode when a run starts.
//
// Each widget may have a child "Value" text label, which shows the setting: "开" or
// "关" for a switch, a percentage for a volume, the steering speed with one
// decimal, "自动" or "手动" for the throttle, "倾斜" or "按键" for the steering. A slider's child "Fill" (a rectangle
// anchored to the slider's left edge) shows how far along its range the value is.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace moto {

class SettingsPanel : public engine::Component {
public:
    engine::Handle<engine::Toggle> musicToggle;
    engine::Handle<engine::Toggle> vibrateToggle;
    engine::Handle<engine::Slider> musicVolumeSlider;
    engine::Handle<engine::Slider> fxVolumeSlider;
    engine::Handle<engine::Slider> steerSpeedSlider;
    engine::Handle<engine::Toggle> autoThrottleToggle;  // on: throttle mode 1, off: 0
    engine::Handle<engine::Toggle> tiltToggle;          // on: steering by tilt, off: by the buttons

    // What the widgets call; buttons and scenarios may call them by name too. A
    // switch is on for any value but 0.
    void SetMusic(int on);
    void SetVibrate(int on);
    void SetMusicVolume(float v);
    void SetFXVolume(float v);
    void SetSteerSpeed(float v);
    void SetThrottleMode(int mode);
    void SetTiltSteering(int on);

    static void Describe(engine::ClassBuilder<SettingsPanel>& c);

protected:
    void onEnabled() override;

private:
    void listen();
    void show();
    void applySound();
    bool listening_ = false;
    bool showing_ = false;  // widgets being set from the store: their changes store nothing
};

}  // namespace moto
