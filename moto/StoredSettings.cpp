/*
 * Builds a snapshot of the settings: each field starts at its default from the struct, and a
 * stored value replaces it only if its key exists and the value passes the checks made here.
 */
#include "moto/StoredSettings.h"

#include "engine/prefs/Preferences.h"

#include <algorithm>
#include <cmath>

namespace moto {

namespace {

bool ReadOn(const engine::Preferences& prefs, const char* key, bool absent) {
    return prefs.hasKey(key) ? prefs.getInt(key) == kStoredOn : absent;
}

// A volume out of range (an edited store) is brought within 0 and 1.
float ReadVolume(const engine::Preferences& prefs, const char* key, float absent) {
    if (!prefs.hasKey(key)) return absent;
    const float v = prefs.getFloat(key);
    // Infinities and NaN fall back to the default, as clamp would let NaN through; 1.5 reads as 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : absent;
}

}  // namespace

StoredSettings StoredSettings::Read(const engine::Preferences& prefs) {
    StoredSettings s;
    s.music = ReadOn(prefs, "Music", s.music);
    s.vibrate = ReadOn(prefs, "Vibrate", s.vibrate);
    s.tiltSteering = ReadOn(prefs, kTiltSteeringKey, s.tiltSteering);
    s.musicVolume = ReadVolume(prefs, "MusicVolume", s.musicVolume);
    s.fxVolume = ReadVolume(prefs, "FXVolume", s.fxVolume);
    if (prefs.hasKey("SteerSpeed") && prefs.getFloat("SteerSpeed") > 0) s.steerSpeed = prefs.getFloat("SteerSpeed");
    // Taken without a range check; users compare it with 1.
    if (prefs.hasKey("ThrottleMode")) s.throttleMode = prefs.getInt("ThrottleMode");
    return s;
}

}  // namespace moto
