/*
 * Sets up sound players and plays single clips on them, turning a missing player or clip into an
 * error reported by the owner.
 */
#include "moto/Sounds.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace moto {

engine::SoundPlayer* MakeSoundPlayer(engine::SceneObject& on, std::shared_ptr<const engine::SoundClip> clip,
                                     float volume, bool loop, const char* group) {
    auto* p = on.add<engine::SoundPlayer>();
    p->playOnCreate = false;
    p->clip = std::move(clip);
    p->volume = volume;
    p->loop = loop;
    p->group = group;
    return p;
}

void PlayOnce(engine::Component& owner, engine::SoundPlayer* player, const std::shared_ptr<const engine::SoundClip>& clip,
              const char* what) {
    // Both may be null, so callers can pass on an unset field without testing it first.
    if (!player || !clip) {
        owner.reportErrorf("{} is not set; not played", what);
        return;
    }
    player->playOnce(clip);
}

}  // namespace moto
