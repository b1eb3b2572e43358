#pragma once
// Light for lit materials: the sun (a directional light shining along its object's
// forward axis) and the ambient light that reaches every surface. A scene uses its
// first enabled light of each kind; without a sun, lit surfaces get ambient light
// only, and without an ambient light a dim grey. (A scene's sky, at quality medium
// and up, lights it in place of the ambient light.)
#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/json/JsonFwd.h"

namespace engine {

class Engine;

enum class LightKind { Sun, Ambient };
// "sun" or "ambient".
std::string ReadValue(const Json& j, LightKind& out, LoadContext&);

class Light : public Component {
public:
    LightKind kind = LightKind::Sun;
    Color color;
    float intensity = 1;
    // The sun's shadow map (quality medium and up): whether it casts one, how far
    // from the camera it reaches (metres), and how much of the sun's light a shadow
    // takes away (0 to 1).
    bool shadows = true;
    float shadowDistance = 60;
    float shadowStrength = 0.8f;

    // The direction the light travels (the sun's forward axis).
    Vec3 direction() const;

    static void Describe(ClassBuilder<Light>& c);
};

// What lights the scene now: colours already multiplied by their intensities.
struct SceneLight {
    Vec3 sunDirection{0.3f, -1, 0.5f};  // unit length
    Vec3 sunColor{0};
    Vec3 ambient{0.25f};
    bool shadows = false;  // a sun that casts a shadow map
    float shadowDistance = 0;
    float shadowStrength = 0;
};
SceneLight CurrentLight(Engine& engine);

}  // namespace engine
