#pragma once
// A character's footsteps: a step sound every strideLength metres it covers on the
// ground while alive, heard from its feet (louder near, panned; SpatialSound.h).
// Steps too far away to be heard are not played at all.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>

class CharacterMotor;
namespace engine {
class SoundPlayer;
struct SoundClip;
}  // namespace engine

class Footsteps : public engine::Component {
public:
    std::string clip = "sounds/footstep.wav";
    float strideLength = 0.8f;  // metres
    float volume = 0.5f;

    static void Describe(engine::ClassBuilder<Footsteps>& c);

    int steps() const { return steps_; }

protected:
    void onCreate() override;
    void onFrame() override;

private:
    std::shared_ptr<const engine::SoundClip> clip_;
    engine::Handle<CharacterMotor> motor_;
    engine::Handle<engine::SoundPlayer> sound_;
    engine::Vec3 last_{0};
    float travelled_ = 0;
    int steps_ = 0;
};
