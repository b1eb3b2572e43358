/*
 * Keeps one main sound and a list of one-shot sounds for a component, and mirrors them to the
 * audio output when there is one. Each sound gets a fresh voice id in start and loses it in
 * finish; id 0 means not playing. advance runs the player's own clock and ends sounds by it, so
 * their state does not depend on an output.
 */
#include "engine/audio/SoundPlayer.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/LoadContext.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"

#include <algorithm>

namespace engine {

// The returned text is an error for the caller, empty when the value was accepted. Null clears the
// clip; a file that fails to load is reported through `ctx` and still counts as accepted.
std::string ReadValue(const Json& j, std::shared_ptr<const SoundClip>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return {};
    }
    if (!j.is_string()) return "the path of a sound file under assets/";
    // A clip that does not load leaves its sound silent, not its object unmade: one
    // line the first time the file is asked for.
    std::string error;
    bool again = false;
    out = ctx.engine().service<Audio>().clip(j.get<std::string>(), error, &again);
    if (!out && !again) ctx.problem(error + "; that sound stays silent");
    return {};
}

// playOnce is not listed because a method called by name takes at most one argument.
void SoundPlayer::Describe(ClassBuilder<SoundPlayer>& c) {
    c.field("clip", &SoundPlayer::clip)
        .field("volume", &SoundPlayer::volume)
        .field("pitch", &SoundPlayer::pitch)
        .field("loop", &SoundPlayer::loop)
        .field("group", &SoundPlayer::group)
        .field("playOnCreate", &SoundPlayer::playOnCreate)
        .method("Play", &SoundPlayer::play)
        .method("Stop", &SoundPlayer::stop);
}

void SoundPlayer::onCreate() { engine().service<Audio>().add(*this); }

// The clip is tested first because play would report an error for a player that simply has none.
void SoundPlayer::onEnabled() {
    if (playOnCreate && clip) play();
}

void SoundPlayer::onDisabled() { stop(); }

// Harmless after onDisabled has already stopped everything, since finish skips a sound with id 0.
void SoundPlayer::onDestroy() { stop(); }

void SoundPlayer::trace(const SoundClip* c, const char* op, const float* volume, const float* pan) {
    // Every shot and footstep plays a sound: build the line only when it is read.
    if (!engine().tracing("sound")) return;
    Json line{{"kind", "sound"}, {"clip", c ? c->name : ""}, {"op", op}, {"path", object().path()}};
    if (volume) line["volume"] = *volume;
    if (pan && *pan != 0) line["pan"] = *pan;
    engine().trace(line);
}

// Only the product is clamped, so a scale of 2 in a group at 0.5 still gives the full volume of 1.
float SoundPlayer::heardVolume(float volumeScale) const {
    // A player made at run time may be asked before its creation hook has run.
    const float groupScale = group.empty() ? 1.0f : engine().service<Audio>().groupVolume(group);
    return std::clamp(volume * volumeScale * groupScale, 0.0f, 1.0f);
}

// The caller sets the clip, scale and pan beforehand. Only the main sound may loop, which is told
// by its address.
void SoundPlayer::start(Playing& p, const char* op) {
    Audio& audio = engine().service<Audio>();
    p.id = audio.newVoiceId();
    p.position = 0;
    const float heard = heardVolume(p.volumeScale);
    trace(p.clip.get(), op, &heard, &p.pan);
    if (SoundOutput* out = audio.output()) out->start({p.id, p.clip, heard, pitch, &p == &main_ && loop, p.pan});
}

// The id is cleared last because the output needs it to find the voice. The position stays, so
// playTime still answers after the end.
void SoundPlayer::finish(Playing& p, const char* op) {
    if (!p.id) return;
    if (SoundOutput* out = engine().service<Audio>().output()) out->stop(p.id);
    trace(p.clip.get(), op);
    p.id = 0;
}

void SoundPlayer::play() {
    if (!isActiveAndEnabled()) {
        reportError("plays nothing: it is switched off");
        return;
    }
    if (!clip) {
        reportError("has no clip to play");
        return;
    }
    // The old sound ends before its clip is replaced, so its trace line names the clip that was
    // playing.
    finish(main_, "stop");
    main_.clip = clip;
    main_.volumeScale = 1;
    start(main_, "play");
}

void SoundPlayer::playOnce(std::shared_ptr<const SoundClip> c, float volumeScale, float pan) {
    if (!isActiveAndEnabled()) {
        reportError("plays nothing: it is switched off");
        return;
    }
    if (!c) {
        reportError("has no clip to play once");
        return;
    }
    once_.push_back({0, std::move(c), volumeScale, 0, std::clamp(pan, -1.0f, 1.0f)});
    start(once_.back(), "once");
}

void SoundPlayer::stop() {
    finish(main_, "stop");
    for (Playing& p : once_) finish(p, "stop");
    once_.clear();
}

// Without an output there is nothing to update: start and advance read the current fields
// themselves.
void SoundPlayer::changed() {
    SoundOutput* out = engine().service<Audio>().output();
    if (!out) return;
    if (main_.id) out->change({main_.id, main_.clip, heardVolume(), pitch, loop});
    for (Playing& p : once_) out->change({p.id, p.clip, heardVolume(p.volumeScale), pitch, false, p.pan});
}

void SoundPlayer::setVolume(float v) {
    volume = v;
    changed();
}

void SoundPlayer::setPitch(float p) {
    pitch = p;
    changed();
}

void SoundPlayer::setLoop(bool on) {
    loop = on;
    changed();
}

// Position counts seconds of the clip, not of the clock: 0.5 s at pitch 2 moves it by 1. At pitch
// 0 or below it stands still.
void SoundPlayer::advance(double dt) {
    const double step = dt * std::max(pitch, 0.0f);
    if (main_.id) {
        main_.position += step;
        const double length = main_.clip->length();
        // A looping clip of 3 s at 3.1 goes on from 0.1. One of zero length cannot wrap and ends
        // through the next branch.
        if (loop && length > 0)
            main_.position = std::fmod(main_.position, length);
        else if (main_.position >= length)
            finish(main_, "end");
    }
    for (Playing& p : once_) {
        p.position += step;
        if (p.position >= p.clip->length()) finish(p, "end");
    }
    // Ended sounds are removed after the loop, as erasing inside it would upset the iteration.
    std::erase_if(once_, [](const Playing& p) { return p.id == 0; });
}

}  // namespace engine
