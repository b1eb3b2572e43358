#pragma once
// The Bullet side of a PhysicsWorld (private to engine/physics).
#include "engine/physics/BodyRecord.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/ConvexSweep.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

// Bullet's dynamics world with passes of its step made cheaper where the answer is
// already known. A kinematic body that has not turned since the last step gets its
// velocity from the change of its origin alone (Bullet works out the turn between two
// poses for every kinematic body); an object whose broadphase bounds were given for the pose it stands at (a
// character's move files them) keeps them. A step without a dynamic body (characters
// are kinematic) builds no simulation islands and runs no solver: with nothing that
// a contact can push, both would only walk every object and contact to change nothing.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
    // Gives an object its broadphase bounds for where it is now, and marks the change.
    void refile(btCollisionObject& co);

    ChangeMap changes;  // where the broadphase's bounds changed

protected:
    void internalSingleStepSimulation(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;
    void calculateSimulationIslands() override;
    void solveConstraints(btContactSolverInfo& info) override;

private:
    bool solving_ = true;  // this step has a dynamic body or a constraint
};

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
    static void buildBodyShape(BodyRecord& r, Rigidbody& b, std::vector<Collider*>& solids);
    static void buildSingleShape(BodyRecord& r, Collider& c);
    static PhysicsWorld& worldFor(Engine& e, const SceneObject& o);
    void migrate(Engine& e, BodyRecord& r);
    void writeBack();

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world;
    Filter filter;
    ContactTracker contacts;
    std::vector<BodyRecord*> records;  // every record in Bullet
    std::vector<BodyRecord*> bodies;   // those of them that are bodies
    uint32_t layerMatrix[32];
    // Each moving character's gather, kept from one move to the next (see gatherFor).
    std::unordered_map<const btCollisionObject*, ConvexSweep> characterSweeps;
    // Counts the changes of the world's structure a kept gather may miss: a body or
    // collider made, changed or gone (moves are in world.changes).
    uint64_t generation = 0;
    ConvexSweep querySweep;      // reused by sphere and capsule casts
};

}  // namespace engine
