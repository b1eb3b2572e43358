#pragma once
// The Bullet side of a PhysicsWorld (private to engine/physics).
#include "engine/physics/BodyRecord.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/ConvexSweep.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace engine {

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e);

    // Decides which pairs of objects Bullet looks at: groups, own triggers, layers.
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
        const Impl* impl = nullptr;
    };

    bool layersCollide(int a, int b) const;
    void attach(BodyRecord& r, PhysicsWorld& owner);
    void detach(BodyRecord& r);  // out of Bullet; its pairs stay
    void retire(BodyRecord& r);  // out of Bullet and out of every pair (end calls)
    void placeAtObject(BodyRecord& r);
    static btTransform PoseOf(const BodyRecord& r, Vec3 pos, Quat rot);
    static void gather(Rigidbody& b, std::vector<Collider*>& solids, std::vector<Collider*>& triggers);
    static void buildBodyShape(BodyRecord& r, Rigidbody& b, std::vector<Collider*>& solids, Engine& e);
    static void buildSingleShape(BodyRecord& r, Collider& c, Engine& e);
    static PhysicsWorld& worldFor(Engine& e, const SceneObject& o);
    void migrate(Engine& e, BodyRecord& r);
    void writeBack();

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    Filter filter;
    ContactTracker contacts;
    std::vector<BodyRecord*> records;  // every record in Bullet
    uint32_t layerMatrix[32];
    ConvexSweep characterSweep;  // reused by every character move
    // Counts the changes of the world a gather of characterSweep may miss: a step, a
    // sync, a body or collider made, changed or gone, another body's move.
    uint64_t generation = 0;
    ConvexSweep querySweep;      // reused by sphere and capsule casts
};

}  // namespace engine
