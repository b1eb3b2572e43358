/*
 * Reads the stored settings afresh on each Apply and passes them to the audio service and the
 * music player. Repeated calls do not restart music that is already playing.
 */
#include "moto/AudioSettings.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "moto/Sounds.h"
#include "moto/StoredSettings.h"

namespace moto {

void AudioSettings::Describe(engine::ClassBuilder<AudioSettings>& c) {
    c.field("music", &AudioSettings::music).method("Apply", &AudioSettings::Apply);
}

void AudioSettings::onFirstFrame() { Apply(); }

void AudioSettings::Apply() {
    const StoredSettings s = StoredSettings::Read(engine().prefs());
    engine::Audio& audio = engine().service<engine::Audio>();
    audio.setGroupVolume(kMusicGroup, s.musicVolume);
    audio.setGroupVolume(kEffectsGroup, s.fxVolume);
    engine::SoundPlayer* player = music.get();
    if (!player) return;
    // The group is set before the refresh, so the player's volume is worked out for the music
    // group.
    player->group = kMusicGroup;
    player->refreshVolume();
    if (!s.music)
        player->stop();
    else if (!player->isPlaying() && player->isActiveAndEnabled())
        player->play();
}

}  // namespace moto
