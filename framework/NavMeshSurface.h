#pragma once
// The navigation mesh of a scene: built when the scene is created from its static
// solid colliders (boxes, spheres and triangle meshes on objects without a body;
// triggers, bodies and endless planes are left out), then queried by the AI
// characters and the enemy spawner. One per scene; found with Find().
#include "engine/core/Component.h"
#include "framework/NavMesh.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

class NavMeshSurface : public engine::Component {
public:
    // The grid's cell and the clearance kept from walls, metres; the rest of the
    // settings match the AI motor's defaults.
    float cellSize = 1.5f;
    float agentRadius = 0.4f;

    static void Describe(engine::ClassBuilder<NavMeshSurface>& c);
    // The first surface of the loaded scenes whose mesh is built, or nullptr.
    static NavMeshSurface* Find(engine::Engine& engine);
    // The scene's static shapes, as the mesh is built from them.
    static NavGeometry Collect(const engine::Scene& scene);

    // Builds the mesh again from the scene as it is now; false (and an error in the
    // log) when nothing walkable could be built.
    bool Rebuild();
    const NavMesh& mesh() const { return mesh_; }

protected:
    void onCreate() override;

private:
    NavMesh mesh_;
};
