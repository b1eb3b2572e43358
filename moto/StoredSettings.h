#pragma once
// The mode's settings as the preferences store keeps them. An integer 3 means on;
// any other value off. A key not stored yet reads as the value the menu seeds on
// the first run, so that a run started before the menu ever opened sounds and
// steers as a fresh install does after it.
#include <string>

namespace engine {
class Preferences;
}

namespace moto {

inline constexpr int kStoredOn = 3;
// The steering choice of the settings screen, a key of the game's own.
inline constexpr const char* kTiltSteeringKey = "TiltSteering";

struct StoredSettings {
    bool music = true;         // "Music"
    bool vibrate = true;       // "Vibrate"
    float musicVolume = 0.7f;  // "MusicVolume", 0 to 1
    float fxVolume = 0.7f;     // "FXVolume", 0 to 1
    float steerSpeed = 3.7f;   // "SteerSpeed"
    int throttleMode = 1;      // "ThrottleMode": 0 held throttle, 1 automatic
    bool tiltSteering = false; // "TiltSteering": on, the phone's tilt steers in place of the buttons

    static StoredSettings Read(const engine::Preferences& prefs);
};

}  // namespace moto
