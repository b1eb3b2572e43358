#pragma once
// How fast the run feels, on the chase camera, from the player's bike's speed
// (`share`: the speed above `from` km/h as a share of the rest of the way to the
// bike's top speed, 0 to 1):
//   field of view  widens from the camera's own by up to `extraFov` degrees,
//                  easing there over a fifth of a second or so;
//   shake          a wobble sideways and up of up to `shake` metres at full share,
//                  while "Vibrate" is on (an offset added to the camera and taken
//                  off again the next frame, as the knock's shake does);
//   wind           `windClip` loops on its own player (effects volume), its volume
//                  rising to `windVolume` and its pitch from 0.8 to 1.4;
//   speed lines    `speedLines` show above `linesFrom` km/h, fully at top speed.
// A near miss (Kick) gives the same cues a jolt that dies away over half a second or
// so (`kickDecay` per second, unscaled time): the view widens by up to `kickFov`
// more degrees, the camera shakes by up to `kickShake` metres (while "Vibrate" is
// on), the speed lines flare up, and `flash` (a picture over the screen) shows at
// up to `flashOpacity`.
// After a crash (the bike switched off) the speed is 0: all of it dies away.
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Ui.h"

#include <memory>

class SpeedLines;
namespace moto {
class Motorbike;
}

class SpeedFeel : public engine::Component {
public:
    float from = 40;          // km/h
    float extraFov = 14;      // degrees
    float shake = 0.045f;     // metres
    std::shared_ptr<const engine::SoundClip> windClip;
    float windVolume = 0.55f;
    float linesFrom = 120;    // km/h
    engine::Handle<SpeedLines> speedLines;
    float kickFov = 7;        // degrees
    float kickShake = 0.06f;  // metres
    float kickDecay = 4;      // per second
    engine::Handle<engine::Picture> flash;
    float flashOpacity = 0.35f;

    // A near miss: the jolt starts again at its full size.
    void Kick() { kick_ = 1; }
    float kick() const { return kick_; }

    // The share of the speed range the bike rides at now.
    float share() const { return share_; }

    static void Describe(engine::ClassBuilder<SpeedFeel>& c);

protected:
    void onFirstFrame() override;
    void onFrame() override;
    void onDisabled() override;

private:
    void setOffset(engine::Vec3 offset);
    engine::Handle<moto::Motorbike> bike_;
    engine::Handle<engine::SoundPlayer> wind_;
    float baseFov_ = 60;
    float fov_ = 60;
    float share_ = 0;
    float kick_ = 0;
    float time_ = 0;
    bool vibrate_ = true;
    engine::Vec3 offset_{0};
};
