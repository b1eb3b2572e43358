#pragma once
// The 3D physics service: one PhysicsWorld per loaded scene that has bodies or
// colliders, each stepped once per fixed step of the frame loop (after every
// onPhysicsStep), followed by its contact and trigger calls. Reached through
// engine.service<Physics>(); lives as long as the engine.
#include "engine/core/Service.h"
#include "engine/physics/PhysicsWorld.h"

#include <memory>
#include <vector>

namespace engine {

class ClassRegistry;
class Engine;
class SceneObject;

class Physics : public Service {
public:
    explicit Physics(Engine& engine);
    ~Physics() override;

    // The world of a scene, made on first use.
    PhysicsWorld& world(Scene& scene);
    // The world of the object's scene.
    PhysicsWorld& worldOf(const SceneObject& o);
    // The world of a scene if it has one.
    PhysicsWorld* findWorld(const Scene& scene) const;

    void fixedStep(double dt) override;
    void frameUpdate(double dt) override;
    void sceneUnloaded(Scene& scene) override;

private:
    Engine& engine_;
    std::vector<std::unique_ptr<PhysicsWorld>> worlds_;   // in the order made
    std::vector<std::unique_ptr<PhysicsWorld>> retired_;  // of unloaded scenes, freed after the step
};

// Registers Rigidbody and the colliders with a class registry.
void RegisterPhysicsClasses(ClassRegistry& classes);

}  // namespace engine
