/*
 * Plays a step sound each time the character has walked one stride. onCreate finds the motor and
 * loads the clip, and without either onFrame only keeps last_ up to date. The sound player is
 * added at the first audible step.
 */
#include "framework/Footsteps.h"
#include "engine/core/ClassRegistry.h"

#include "engine/audio/Audio.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "framework/CharacterMotor.h"
#include "framework/SpatialSound.h"

void Footsteps::Describe(engine::ClassBuilder<Footsteps>& c) {
    c.field("clip", &Footsteps::clip).field("strideLength", &Footsteps::strideLength).field("volume", &Footsteps::volume);
}

void Footsteps::onCreate() {
    if (CharacterMotor* m = object().get<CharacterMotor>()) motor_ = m->handle<CharacterMotor>();
    else reportError("no CharacterMotor on this object; no footsteps");
    std::string error;
    clip_ = engine().service<engine::Audio>().clip(clip, error);
    if (!clip_) reportErrorf(".clip \"{}\" does not load: {}; no footsteps", clip, error);
    last_ = object().position();
}

void Footsteps::onFrame() {
    const CharacterMotor* m = motor_.get();
    const engine::Vec3 at = object().position();
    const engine::Vec3 moved = at - last_;
    // Updated before the early return, so distance covered in the air is not added on landing.
    last_ = at;
    if (!m || !clip_ || m->isDead || !m->isGrounded) return;
    travelled_ += glm::length(engine::Vec2(moved.x, moved.z));
    if (travelled_ < strideLength) return;
    // The excess is dropped: at 0.3 m a frame and a stride of 0.8, the third frame steps at 0.9
    // and counting restarts from 0.
    travelled_ = 0;
    // Counted before the hearing test, so steps() includes silent ones.
    ++steps_;
    const HeardSound heard = HearAt(engine(), at);
    if (heard.volume * volume < 0.02f) return;  // too far to hear
    engine::SoundPlayer* p = sound_.get();
    if (!p) {
        p = object().add<engine::SoundPlayer>();
        p->playOnCreate = false;
        sound_ = p->handle<engine::SoundPlayer>();
    }
    p->playOnce(clip_, volume * heard.volume, heard.pan);
}
