/*
 * Reduces the engine's Light components to one SceneLight holding at most one sun and one ambient
 * light. ReadValue and the fields registered in Describe connect the components to scene data;
 * CurrentLight walks them afresh on each call and keeps nothing between calls.
 */
#include "engine/render/Light.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"

#include <algorithm>

namespace engine {

std::string ReadValue(const Json& j, LightKind& out, LoadContext&) {
    if (j == "sun") out = LightKind::Sun;
    else if (j == "ambient") out = LightKind::Ambient;
    else return "a light kind: \"sun\" or \"ambient\"";
    return {};
}

void Light::Describe(ClassBuilder<Light>& c) {
    c.field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowDistance", &Light::shadowDistance)
        .field("shadowStrength", &Light::shadowStrength);
}

Vec3 Light::direction() const { return object().forward(); }

SceneLight CurrentLight(Engine& engine) {
    SceneLight out;
    // The default (0.3, -1, 0.5) is about 1.16 long, so it is scaled here to be unit length even
    // when no sun replaces it.
    out.sunDirection = glm::normalize(out.sunDirection);
    bool sun = false, ambient = false;
    for (Light* l : engine.findComponents<Light>()) {
        const Vec3 c = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
        if (l->kind == LightKind::Sun && !sun) {
            sun = true;
            out.sunDirection = glm::normalize(l->direction());
            out.sunColor = c;
            // A distance or strength of zero or less turns the shadow map off even with `shadows`
            // set, which covers the low end that the min below leaves unclamped.
            out.shadows = l->shadows && l->shadowDistance > 0 && l->shadowStrength > 0;
            out.shadowDistance = l->shadowDistance;
            out.shadowStrength = std::min(l->shadowStrength, 1.0f);
        } else if (l->kind == LightKind::Ambient && !ambient) {
            ambient = true;
            out.ambient = c;
        }
    }
    return out;
}

}  // namespace engine
