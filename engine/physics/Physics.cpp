#include "engine/physics/Physics.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

Physics::Physics(Engine& engine) : engine_(engine) {}
Physics::~Physics() = default;

PhysicsWorld* Physics::findWorld(const Scene& scene) const {
    for (auto& w : worlds_)
        if (&w->scene() == &scene) return w.get();
    return nullptr;
}

PhysicsWorld& Physics::world(Scene& scene) {
    if (PhysicsWorld* w = findWorld(scene)) return *w;
    worlds_.push_back(std::make_unique<PhysicsWorld>(engine_, scene));
    return *worlds_.back();
}

PhysicsWorld& Physics::worldOf(const SceneObject& o) { return world(o.scene()); }

void Physics::fixedStep(double dt) {
    retired_.clear();
    // A call made during a step may add a world (stepped from the next step on) or
    // unload a scene (its world is not stepped again).
    std::vector<PhysicsWorld*> order;
    for (auto& w : worlds_) order.push_back(w.get());
    for (PhysicsWorld* w : order)
        if (std::any_of(worlds_.begin(), worlds_.end(), [w](auto& p) { return p.get() == w; })) w->step(dt);
}

void Physics::frameUpdate(double) { retired_.clear(); }

void Physics::sceneUnloaded(Scene& scene) {
    // The world may be in the middle of its step (a contact call loaded a scene): it
    // is freed after the step, and no longer found from now on.
    for (auto it = worlds_.begin(); it != worlds_.end(); ++it)
        if (&(*it)->scene() == &scene) {
            retired_.push_back(std::move(*it));
            worlds_.erase(it);
            return;
        }
}

void RegisterPhysicsClasses(ClassRegistry& classes) {
    classes.add<Rigidbody>("Rigidbody");
    classes.add<BoxCollider>("BoxCollider");
    classes.add<SphereCollider>("SphereCollider");
    classes.add<CapsuleCollider>("CapsuleCollider");
    classes.add<PlaneCollider>("PlaneCollider");
    classes.add<MeshCollider>("MeshCollider");
    classes.add<TerrainCollider>("TerrainCollider");
}

}  // namespace engine
