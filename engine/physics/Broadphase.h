#pragma once
// Bullet's two-tree broadphase with its trees kept shallow (private to engine/physics).
//
// Bullet files each new object in its bounds tree by walking down from the root to the
// nearest leaf. Objects added side by side, as a scene file lists a row or a grid of
// them, each land below the last one: the tree becomes a chain as long as the row, and
// adding n objects costs n squared. A grid of 100,000 box colliders took 3.5 s to load
// and its third step 4.7 s more, when Bullet moves the objects that stood still into
// its tree of fixed objects one by one, in the same order.
//
// Here every object filed in a tree of 1,024 objects or more is checked: when it lies
// deeper than a tree of that size needs, the lowest subtree that is too deep for its
// leaves is rebuilt, halved along its longest side at each level, as a scapegoat tree
// does; that keeps filing at a logarithmic cost. A tree that never gets that deep is
// never touched, so Bullet builds and walks exactly the trees it always did: the pairs
// it finds, and so the order of contacts, are the same.
#include <btBulletCollisionCommon.h>

namespace engine {

class Broadphase : public btDbvtBroadphase {
public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    // Bullet's own pass (btDbvtBroadphase::collide) step for step, but for the check
    // of each object moved into the tree of fixed objects.
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    // Rebuilds the lowest subtree above `leaf` that is too deep for its leaves, if
    // `leaf` lies deeper than `tree` needs. Returns whether a subtree was rebuilt.
    static bool KeepShallow(btDbvt& tree, btDbvtNode* leaf);
    // How deep a leaf may lie in a tree (or subtree) of `leaves` leaves.
    static int DepthLimit(int leaves);
    // The depth of the deepest leaf (0 for a tree of one leaf or none).
    static int Depth(const btDbvt& tree);
};

}  // namespace engine
