#pragma once
// Small soft particles, simulated on the CPU: puffs, flashes, sparks, dust, trails.
// An emitter gives birth to particles at its object's position, flying out along its
// forward axis (+Z) within a cone of `spread` degrees; each lives `life` seconds,
// falls with `gravity`, slows with `drag`, and goes from its start size and colour to
// its end ones. Particles stay where they are born in the world, so a moving emitter
// leaves a trail (births spread along the way it moved in the frame).
//
// Playing: `rate` births a second for `duration` seconds (0: until stopped), and
// `burst` at once when it starts. `playOnStart` starts it with its object; Play,
// Stop and Emit(n) are methods events may call.
#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/json/JsonFwd.h"

#include <cstdint>
#include <vector>

namespace engine {

// How particles are laid over what is behind them: "alpha" (see-through) or
// "additive" (light: fire, flashes, sparks).
enum class ParticleBlend { Alpha, Additive };
std::string ReadValue(const Json& j, ParticleBlend& out, LoadContext&);

class ParticleEmitter : public Component {
public:
    struct Particle {
        Vec3 position{0};
        Vec3 velocity{0};
        float age = 0;
    };

    float rate = 0;
    int burst = 0;
    float duration = 0;
    bool playOnStart = true;
    float life = 1;
    float speed = 1;
    float speedVariation = 0.3f;  // a birth's speed is off by up to this fraction
    float spread = 20;
    float gravity = 0;            // m/s² down; negative rises
    float drag = 0;               // per second
    float startSize = 0.2f;       // metres across
    float endSize = 0.4f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    ParticleBlend blend = ParticleBlend::Alpha;
    int maxParticles = 256;

    void play();
    void stop();
    // `n` births now, whether playing or not.
    void emit(int n);
    bool playing() const { return playing_; }

    // Advances every particle and gives birth to new ones; `dt` seconds.
    void step(float dt);
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle's size and colour at its age.
    float sizeAt(const Particle& p) const;
    Color colorAt(const Particle& p) const;

    void onCreate() override;
    void onFrame() override;
    static void Describe(ClassBuilder<ParticleEmitter>& c);

private:
    void spawn(Vec3 at);
    float random();  // 0 to 1

    std::vector<Particle> particles_;
    bool playing_ = false;
    float playedFor_ = 0;
    float owed_ = 0;  // births due but not yet made (a fraction)
    Vec3 lastPosition_{0};
    bool placed_ = false;
    uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace engine
