/*
 * Carries settings both ways between the screen's widgets and the preferences store. Enabling the
 * panel hooks up the widgets once and fills them from the store. A change by the user runs the
 * matching setter, which writes the store and calls show, so the widgets and their labels are set
 * from what was stored and not from what was asked for. While show writes to the widgets, showing_
 * keeps their listeners from running the setters again.
 */
#include "moto/SettingsPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Preferences.h"
#include "moto/AudioSettings.h"
#include "moto/StoredSettings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace moto {

namespace {

void ShowValue(engine::Component* widget, const std::string& text) {
    if (!widget) return;
    if (engine::SceneObject* v = widget->object().findPath("Value"))
        if (auto* label = v->get<engine::TextLabel>()) label->text = text;
}

const char* OnOff(bool on) { return on ? "开" : "关"; }
// Only mode 1 counts as automatic, as for the toggle in show; any other stored number reads as
// manual.
const char* ThrottleName(int mode) { return mode == 1 ? "自动" : "手动"; }
const char* SteeringName(bool tilt) { return tilt ? "倾斜" : "按键"; }
// Rounds to the nearest whole percent: 0.704 gives 70%, 0.996 gives 100%.
std::string Percent(float v) { return fmt::format("{}%", static_cast<int>(std::lround(v * 100))); }

}  // namespace

void SettingsPanel::Describe(engine::ClassBuilder<SettingsPanel>& c) {
    c.field("musicToggle", &SettingsPanel::musicToggle)
        .field("vibrateToggle", &SettingsPanel::vibrateToggle)
        .field("musicVolumeSlider", &SettingsPanel::musicVolumeSlider)
        .field("fxVolumeSlider", &SettingsPanel::fxVolumeSlider)
        .field("steerSpeedSlider", &SettingsPanel::steerSpeedSlider)
        .field("autoThrottleToggle", &SettingsPanel::autoThrottleToggle)
        .field("tiltToggle", &SettingsPanel::tiltToggle)
        .method("SetMusic", &SettingsPanel::SetMusic)
        .method("SetVibrate", &SettingsPanel::SetVibrate)
        .method("SetMusicVolume", &SettingsPanel::SetMusicVolume)
        .method("SetFXVolume", &SettingsPanel::SetFXVolume)
        .method("SetSteerSpeed", &SettingsPanel::SetSteerSpeed)
        .method("SetThrottleMode", &SettingsPanel::SetThrottleMode)
        .method("SetTiltSteering", &SettingsPanel::SetTiltSteering);
}

void SettingsPanel::onEnabled() {
    listen();
    show();
}

void SettingsPanel::listen() {
    // The panel can be enabled many times, and a second set of listeners would store each change
    // twice. A widget assigned after the first enabling gets no listener, as the flag is set
    // whether or not the handles are filled.
    if (listening_) return;
    listening_ = true;
    // The widgets may outlive the panel: a listener reaches it through its handle.
    const engine::Handle<SettingsPanel> self = handle<SettingsPanel>();
    // The helper may hold self by reference because it runs only inside listen; the listener it
    // adds lives on, so that one copies the handle.
    auto onToggle = [&self](engine::Handle<engine::Toggle>& widget, void (SettingsPanel::*set)(int)) {
        if (auto* t = widget.get())
            t->onValueChanged.add([self, set](bool on) {
                // Without the showing_ test, a change reported while show fills the widgets would
                // run a setter, which calls show again.
                if (SettingsPanel* p = self.get(); p && !p->showing_) (p->*set)(on ? 1 : 0);
            });
    };
    auto onSlider = [&self](engine::Handle<engine::Slider>& widget, void (SettingsPanel::*set)(float)) {
        if (auto* s = widget.get())
            s->onValueChanged.add([self, set](float v) {
                if (SettingsPanel* p = self.get(); p && !p->showing_) (p->*set)(v);
            });
    };
    onToggle(musicToggle, &SettingsPanel::SetMusic);
    onToggle(vibrateToggle, &SettingsPanel::SetVibrate);
    onToggle(autoThrottleToggle, &SettingsPanel::SetThrottleMode);
    onToggle(tiltToggle, &SettingsPanel::SetTiltSteering);
    onSlider(musicVolumeSlider, &SettingsPanel::SetMusicVolume);
    onSlider(fxVolumeSlider, &SettingsPanel::SetFXVolume);
    onSlider(steerSpeedSlider, &SettingsPanel::SetSteerSpeed);
}

void SettingsPanel::show() {
    const StoredSettings s = StoredSettings::Read(engine().prefs());
    // The toggles have a call that does not notify; the sliders are filled through setValue, so
    // this flag mutes their listeners. It must be false again before show returns, or the user's
    // changes would be ignored.
    showing_ = true;
    if (auto* t = musicToggle.get()) t->setIsOnWithoutNotify(s.music);
    if (auto* t = vibrateToggle.get()) t->setIsOnWithoutNotify(s.vibrate);
    if (auto* t = autoThrottleToggle.get()) t->setIsOnWithoutNotify(s.throttleMode == 1);
    if (auto* t = tiltToggle.get()) t->setIsOnWithoutNotify(s.tiltSteering);
    if (auto* w = musicVolumeSlider.get()) w->setValue(s.musicVolume);
    if (auto* w = fxVolumeSlider.get()) w->setValue(s.fxVolume);
    if (auto* w = steerSpeedSlider.get()) w->setValue(s.steerSpeed);
    showing_ = false;
    // The labels are written from the values read, not from the widgets, so they tell the stored
    // setting even if a slider holds something else.
    ShowValue(musicToggle.get(), OnOff(s.music));
    ShowValue(vibrateToggle.get(), OnOff(s.vibrate));
    ShowValue(autoThrottleToggle.get(), ThrottleName(s.throttleMode));
    ShowValue(tiltToggle.get(), SteeringName(s.tiltSteering));
    ShowValue(musicVolumeSlider.get(), Percent(s.musicVolume));
    ShowValue(fxVolumeSlider.get(), Percent(s.fxVolume));
    ShowValue(steerSpeedSlider.get(), fmt::format("{:.1f}", s.steerSpeed));
}

// Apply is passed no value, so the setters write the store before they call this.
void SettingsPanel::applySound() {
    for (AudioSettings* a : engine().findComponents<AudioSettings>()) a->Apply();
}

void SettingsPanel::SetMusic(int on) {
    // ReadOn accepts only kStoredOn as on, so the 1 a toggle passes is stored as 3; a stored 1
    // would read back as off.
    engine().prefs().setInt("Music", on ? kStoredOn : 0);
    show();
    applySound();
}

void SettingsPanel::SetVibrate(int on) {
    engine().prefs().setInt("Vibrate", on ? kStoredOn : 0);
    show();
}

void SettingsPanel::SetMusicVolume(float v) {
    // clamp returns NaN unchanged, so values that are not finite are dropped here and the store
    // keeps its old one. A finite 1.4 is stored as 1.
    if (!std::isfinite(v)) return;
    engine().prefs().setFloat("MusicVolume", std::clamp(v, 0.0f, 1.0f));
    show();
    applySound();
}

void SettingsPanel::SetFXVolume(float v) {
    if (!std::isfinite(v)) return;
    engine().prefs().setFloat("FXVolume", std::clamp(v, 0.0f, 1.0f));
    show();
    applySound();
}

void SettingsPanel::SetSteerSpeed(float v) {
    // The readers of this key ignore 0 and below, so such a value is turned down with a report
    // before it reaches the store.
    if (!std::isfinite(v) || v <= 0) {
        reportErrorf("ignores the steering speed {}: it must be above 0", v);
        return;
    }
    engine().prefs().setFloat("SteerSpeed", v);
    show();
}

void SettingsPanel::SetTiltSteering(int on) {
    engine().prefs().setInt(kTiltSteeringKey, on ? kStoredOn : 0);
    show();
}

void SettingsPanel::SetThrottleMode(int mode) {
    // Unlike the switches, the mode is stored as 1 or 0: Motorbike compares it with AutoThrottle,
    // which is 1, and a 3 would act as held throttle.
    engine().prefs().setInt("ThrottleMode", mode ? 1 : 0);
    show();
}

}  // namespace moto
