#include "engine/render/BlobShadow.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace engine {

float BlobShadow::strength() const {
    // An object resting on the ground sits a hair above or below it.
    constexpr float kResting = 0.05f;
    const float above = object().position().y - groundHeight;
    if (above < -kResting || fadeHeight <= 0) return 0;
    return std::clamp(opacity, 0.0f, 1.0f) * std::clamp(1 - above / fadeHeight, 0.0f, 1.0f);
}

void BlobShadow::Describe(ClassBuilder<BlobShadow>& c) {
    c.field("radius", &BlobShadow::radius)
        .field("opacity", &BlobShadow::opacity)
        .field("groundHeight", &BlobShadow::groundHeight)
        .field("fadeHeight", &BlobShadow::fadeHeight);
}

}  // namespace engine
