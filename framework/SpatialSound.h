#pragma once
// Sound placed in the world, heard from the main camera: a clip played at a point is
// at full volume within kFullDistance metres, falls off as kFullDistance / distance
// beyond, is silent past kSilentDistance, and is panned toward the side it comes
// from (straight ahead or behind is the centre). Without a camera every sound is
// heard in full at the centre.
#include "engine/core/Math.h"

#include <memory>

namespace engine {
class Engine;
class SoundPlayer;
struct SoundClip;
}  // namespace engine

struct HeardSound {
    float volume = 1;  // 0 to 1
    float pan = 0;     // -1 left to 1 right
};

inline constexpr float kFullDistance = 4;     // metres
inline constexpr float kSilentDistance = 150;  // metres

HeardSound HearAt(engine::Engine& engine, engine::Vec3 at);
// Plays `clip` once on `player` as heard from where it stands; nothing past the
// silent distance.
void PlayAt(engine::SoundPlayer& player, const std::shared_ptr<const engine::SoundClip>& clip, engine::Vec3 at,
            float volume = 1);
