#pragma once
// The audio service: the clips read so far, every sound player, and the output that
// is heard (none headless). Reached with engine.service<Audio>(); players use it
// themselves. See SoundPlayer.h and SoundOutput.h.
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundOutput.h"
#include "engine/core/Handle.h"
#include "engine/core/Service.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ClassRegistry;
class Engine;
class SoundPlayer;

class Audio : public Service {
public:
    explicit Audio(Engine& engine) : engine_(engine) {}
    ~Audio() override;

    // The clip at `path` under assets/, read once; nullptr with `error` set
    // ("<path>: <what was expected>") when it does not load. A file that does not load
    // is tried once too: later asks get the same error with `again` set, so that the
    // caller says it once.
    std::shared_ptr<const SoundClip> clip(const std::string& path, std::string& error, bool* again = nullptr);

    // Plugs the output that is heard (nullptr: silent). Sounds playing now are not
    // moved to it; later starts go there.
    void setOutput(std::unique_ptr<SoundOutput> output) { output_ = std::move(output); }
    SoundOutput* output() const { return output_.get(); }

    // Volume groups: a player's `group` names one ("music", "effects"), whose volume
    // (0 to 1, 1 until set) scales the player's own. Setting it reaches the sounds
    // playing now; each change is a trace line {"kind": "sound_group", "group",
    // "volume"}.
    void setGroupVolume(const std::string& group, float volume);
    float groupVolume(const std::string& group) const;

    uint64_t newVoiceId() { return ++lastVoice_; }
    void add(SoundPlayer& p);
    // Phase 4: advances every playing sound by the frame's unscaled time.
    void frameUpdate(double dt) override;

private:
    Engine& engine_;
    std::map<std::string, std::shared_ptr<const SoundClip>> clips_;
    std::map<std::string, std::string> failed_;  // path -> its error
    std::vector<Handle<SoundPlayer>> players_;
    std::unique_ptr<SoundOutput> output_;
    std::map<std::string, float> groupVolumes_;
    uint64_t lastVoice_ = 0;
};

// Registers SoundPlayer under that name.
void RegisterAudioClasses(ClassRegistry& classes);

}  // namespace engine
