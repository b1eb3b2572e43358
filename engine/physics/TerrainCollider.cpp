/*
 * Hands the drawn mesh of the object's Terrain to MeshCollider as collision triangles, copied
 * afresh at every enable.
 */
#include "engine/physics/TerrainCollider.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Terrain.h"

namespace engine {

void TerrainCollider::onEnabled() {
    Terrain* terrain = object().get<Terrain>();
    std::shared_ptr<const Mesh> mesh = terrain ? terrain->mesh() : nullptr;
    if (!mesh) {
        reportErrorOnce(terrain ? "has a Terrain without a height map" : "needs a Terrain on its object");
        return;
    }
    TriangleMesh triangles;
    triangles.vertices = mesh->positions;
    triangles.indices.assign(mesh->indices.begin(), mesh->indices.end());
    setMesh(std::move(triangles));
    // Comes after setMesh so the base class starts with the triangles in place; the early return
    // above skips it.
    MeshCollider::onEnabled();
}

void TerrainCollider::Describe(ClassBuilder<TerrainCollider>& c) { DescribeCommon(c); }

}  // namespace engine
