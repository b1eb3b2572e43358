#pragma once
// A soft round shadow on the ground under its object: a dark disc of `radius` lying at
// the height `groundHeight` (world y) below the object's position. It fades as the
// object rises: full at the ground, gone `fadeHeight` above it, and none once the
// object is more than 5 cm below the ground. Cheap enough for every character and vehicle, where a
// shadow map would cost a second drawing of the world.
#include "engine/core/Component.h"

namespace engine {

class BlobShadow : public Component {
public:
    float radius = 0.6f;    // metres
    float opacity = 0.45f;  // how dark at the centre, 0 to 1
    float groundHeight = 0;
    float fadeHeight = 8;   // metres above the ground where it is gone

    // How dark the disc's centre is now.
    float strength() const;

    static void Describe(ClassBuilder<BlobShadow>& c);
};

}  // namespace engine
