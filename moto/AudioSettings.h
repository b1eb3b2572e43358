#pragma once
// A scene's sound settings, one per scene: at its first frame (after the menu has
// seeded the store on a first run) and whenever the settings change, it sets the
// audio service's music and effects volumes from "MusicVolume" and "FXVolume" and
// plays the scene's music exactly while "Music" is on.
#include "engine/audio/SoundPlayer.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

namespace moto {

class AudioSettings : public engine::Component {
public:
    // The scene's music: a looping player, put in the music group here.
    engine::Handle<engine::SoundPlayer> music;

    void Apply();

    static void Describe(engine::ClassBuilder<AudioSettings>& c);

protected:
    void onFirstFrame() override;
};

}  // namespace moto
