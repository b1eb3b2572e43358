#pragma once
// The mode's sound players: every sound of the mode plays on a player in one of the
// audio service's two volume groups, so that the stored music and effects volumes
// (see AudioSettings.h) reach it.
#include "engine/audio/SoundPlayer.h"

#include <memory>

namespace moto {

inline constexpr const char* kMusicGroup = "music";
inline constexpr const char* kEffectsGroup = "effects";

// A 2D player on `on`, not playing on creation, in `group`.
engine::SoundPlayer* MakeSoundPlayer(engine::SceneObject& on, std::shared_ptr<const engine::SoundClip> clip,
                                     float volume, bool loop, const char* group = kEffectsGroup);

// Plays `clip` once on `player`; logs an error naming `what` when either is missing.
void PlayOnce(engine::Component& owner, engine::SoundPlayer* player, const std::shared_ptr<const engine::SoundClip>& clip,
              const char* what);

}  // namespace moto
