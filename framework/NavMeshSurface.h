#pragma once
// The navigation mesh of a scene, made from its static solid colliders (boxes,
// spheres and triangle meshes on objects without a body; triggers, bodies and
// endless planes are left out), then queried by the AI characters and the enemy
// spawner. One per scene; found with Find().
//
// The shapes are collected when the scene is created and the mesh is built from
// them on a worker thread, so the load does not wait for it; the first use of the
// mesh waits for the build if it is still running. Where no thread can be had (a
// page), the build runs a stage a frame instead, and the first use runs the stages
// left. The result never depends on the thread's timing, nor does the frame in
// which it is first used.
#include "engine/core/Component.h"
#include "framework/NavMesh.h"

#include <future>
#include <memory>
#include <string>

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

    // Builds the mesh again from the scene as it is now, and waits for it; false
    // (and an error in the log) when nothing walkable could be built.
    bool Rebuild();
    // The mesh, once its build is over (an empty mesh if the build failed).
    const NavMesh& mesh();

protected:
    void onCreate() override;
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;

private:
    struct Built {
        std::unique_ptr<NavMesh> mesh;
        std::string error;
    };
    static Built BuildFrom(const NavGeometry& geometry, const NavMeshSettings& settings);
    void StartBuild();
    // Takes the result of a build that was started; true when a mesh is ready.
    bool FinishBuild();

    std::unique_ptr<NavMesh> mesh_ = std::make_unique<NavMesh>();
    std::future<Built> pending_;
    // The build in stages and the shapes it reads, where it runs over frames.
    std::shared_ptr<const NavGeometry> geometry_;
    std::unique_ptr<NavMeshBuild> steps_;
};
