/*
 * Turns a point in the world into a volume and a pan relative to the main view's camera, and
 * scales a clip played once by them.
 */
#include "framework/SpatialSound.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "framework/MainView.h"

#include <algorithm>

HeardSound HearAt(engine::Engine& engine, engine::Vec3 at) {
    HeardSound heard;
    const engine::Camera* camera = engine.service<MainView>().camera();
    if (!camera) return heard;
    const engine::Vec3 ear = camera->object().position();
    const engine::Vec3 to = at - ear;
    const float distance = glm::length(to);
    if (distance >= kSilentDistance) return {0, 0};
    // At 8 m this gives 4 / 8 = 0.5. Just inside 150 m it is still about 0.027, which the cut
    // above drops to nothing.
    heard.volume = distance <= kFullDistance ? 1.0f : kFullDistance / distance;
    // At the ear itself there is no direction to normalise, so the pan stays central.
    if (distance > 1e-3f) {
        // Mostly, not wholly, to one side: a sound beside the listener is still
        // heard a little in the other ear.
        heard.pan = 0.8f * std::clamp(glm::dot(to / distance, camera->object().right()), -1.0f, 1.0f);
    }
    return heard;
}

void PlayAt(engine::SoundPlayer& player, const std::shared_ptr<const engine::SoundClip>& clip, engine::Vec3 at,
            float volume) {
    if (!clip) return;
    const HeardSound heard = HearAt(player.engine(), at);
    if (heard.volume <= 0) return;
    player.playOnce(clip, volume * heard.volume, heard.pan);
}
