/*
 * Hands out clips by path, holds the volume of each group and steps the sound players once a
 * frame. clip() remembers failures as well as successes, so a path is loaded at most once. Players
 * enter through add and are held as handles; frameUpdate advances the active ones, then drops the
 * handles that no longer resolve.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/json/Json.h"

#include <algorithm>
#include <cmath>

namespace engine {

Audio::~Audio() = default;

std::shared_ptr<const SoundClip> Audio::clip(const std::string& path, std::string& error, bool* again) {
    if (again) *again = false;
    if (auto it = clips_.find(path); it != clips_.end()) {
        error.clear();
        return it->second;
    }
    if (auto it = failed_.find(path); it != failed_.end()) {
        error = it->second;
        if (again) *again = true;
        return nullptr;
    }
    auto c = LoadSoundClip(engine_.assetsDir() / path, path, error);
    if (c)
        clips_.emplace(path, c);
    else
        failed_.emplace(path, error);
    return c;
}

void Audio::setGroupVolume(const std::string& group, float volume) {
    // The finite test comes first because clamp hands NaN back unchanged; a non-finite volume,
    // infinities included, becomes 1.
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    groupVolumes_[group] = v;
    engine_.trace({{"kind", "sound_group"}, {"group", group}, {"volume", v}});
    for (const Handle<SoundPlayer>& h : players_)
        if (SoundPlayer* p = h.get(); p && p->group == group) p->refreshVolume();
}

float Audio::groupVolume(const std::string& group) const {
    const auto it = groupVolumes_.find(group);
    return it == groupVolumes_.end() ? 1.0f : it->second;
}

void Audio::add(SoundPlayer& p) { players_.push_back(p.handle<SoundPlayer>()); }

void Audio::frameUpdate(double) {
    // Sound runs on the unscaled clock: a paused game does not hold it.
    const double dt = engine_.time().unscaledDeltaTime;
    // The count is fixed before the walk and the walk goes by index, so a player added from inside
    // advance cannot upset it and is first advanced next frame.
    const size_t n = players_.size();
    for (size_t i = 0; i < n; ++i)
        if (SoundPlayer* p = players_[i].get(); p && p->isActiveAndEnabled()) p->advance(dt);
    std::erase_if(players_, [](const Handle<SoundPlayer>& h) { return !h; });
}

void RegisterAudioClasses(ClassRegistry& classes) { classes.add<SoundPlayer>("SoundPlayer"); }

}  // namespace engine
