#pragma once
// The collider of a Terrain on the same object: its drawn triangles, so that what
// stands on the ground stands where it is drawn. Static only, like a MeshCollider
// (navigation meshes take it as one). Without a Terrain it logs one error and
// stays out of the world.
#include "engine/physics/MeshCollider.h"

namespace engine {

class TerrainCollider : public MeshCollider {
public:
    static void Describe(ClassBuilder<TerrainCollider>& c);

protected:
    void onEnabled() override;
};

}  // namespace engine
