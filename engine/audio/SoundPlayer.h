#pragma once
// A sound player: plays a clip on its object, heard the same everywhere (2D, not
// placed in the world). `play` starts the clip from its beginning (a player plays
// one clip at a time); `playOnce` plays a clip alongside, as many at a time as asked
// for, and `stop` stops them all. A player switched off (the component disabled or
// its object inactive) or destroyed stops. Time runs on the unscaled clock, so a
// paused game does not hold sounds; a clip at pitch p lasts its length over p.
//
// Each start and stop is a trace line {"kind": "sound", "clip", "op": "play", "once",
// "stop" or "end" (played to its end), "path": the object's path}; a start also
// gives the "volume" heard (the player's, times its group's, see Audio.h), and a
// clip played once with a pan gives its "pan".
#include "engine/audio/SoundClip.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A scene file names a clip by its path under assets/; a file that does not load is
// an error of the scene file.
std::string ReadValue(const Json& j, std::shared_ptr<const SoundClip>& out, LoadContext& ctx);

class SoundPlayer : public Component {
public:
    static void Describe(ClassBuilder<SoundPlayer>& c);

    std::shared_ptr<const SoundClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    // The audio service's volume group that scales this player ("" is none).
    std::string group;
    // Starts the clip when the player is created (and each time it is switched on).
    bool playOnCreate = true;

    void play();
    // Plays `c` once alongside whatever plays, at `volumeScale` times the volume,
    // panned by `pan` (-1 left to 1 right).
    void playOnce(std::shared_ptr<const SoundClip> c, float volumeScale = 1, float pan = 0);
    void stop();
    // True while the clip started by play() plays (not the clips played once).
    bool isPlaying() const { return main_.id != 0; }
    // Seconds into the clip started by play().
    double playTime() const { return main_.position; }

    // Volume and pitch set through these reach a playing sound at once.
    void setVolume(float v);
    void setPitch(float p);
    void setLoop(bool on);
    // The group's volume changed: a playing sound takes it at once.
    void refreshVolume() { changed(); }
    // The volume heard for a clip played at `volumeScale`: the player's volume times
    // the scale and the group's volume, within 0 and 1.
    float heardVolume(float volumeScale = 1) const;

    // Advances the playing sounds by `dt` seconds; called by the audio service.
    void advance(double dt);

protected:
    void onCreate() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroy() override;

private:
    struct Playing {
        uint64_t id = 0;
        std::shared_ptr<const SoundClip> clip;
        float volumeScale = 1;
        double position = 0;  // seconds into the clip
        float pan = 0;
    };
    void start(Playing& p, const char* op);
    void finish(Playing& p, const char* op);
    void changed();
    void trace(const SoundClip* c, const char* op, const float* volume = nullptr, const float* pan = nullptr);

    Playing main_;
    std::vector<Playing> once_;
};

}  // namespace engine
