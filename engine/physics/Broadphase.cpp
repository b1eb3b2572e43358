#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace engine {

namespace {

// Bullet's lists of the objects of each stage (btDbvtBroadphase.cpp's listappend and
// listremove): the newest first.
void AppendToStage(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

void RemoveFromStage(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0])
        item->links[0]->links[1] = item->links[1];
    else
        list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

// A tree of fewer objects is left however Bullet shapes it: filing in it costs at
// most this many steps.
constexpr int kLeftAsBulletMakesIt = 1024;

int DepthOf(const btDbvtNode* node) {
    int depth = 0;
    for (; node->parent; node = node->parent) ++depth;
    return depth;
}

// The leaves below `root` and its inner nodes (`root` first when it is one).
void CollectSubtree(btDbvtNode* root, std::vector<btDbvtNode*>& leaves, std::vector<btDbvtNode*>* inner) {
    std::vector<btDbvtNode*> stack{root};
    while (!stack.empty()) {
        btDbvtNode* n = stack.back();
        stack.pop_back();
        if (n->isleaf()) {
            leaves.push_back(n);
            continue;
        }
        if (inner) inner->push_back(n);
        stack.push_back(n->childs[1]);
        stack.push_back(n->childs[0]);
    }
}

uint64_t ProxyIdOf(const btDbvtNode* leaf) { return static_cast<const btBroadphaseProxy*>(leaf->data)->m_uniqueId; }

// A balanced tree over leaves[lo, hi), made of the given inner nodes: each node halves
// its leaves along the longest side of their centres' bounds. Ties go by the objects'
// ids, so that the tree is the same on every platform.
btDbvtNode* BuildBalanced(std::vector<btDbvtNode*>& leaves, size_t lo, size_t hi, std::vector<btDbvtNode*>& inner,
                          btDbvtNode* parent) {
    if (hi - lo == 1) {
        leaves[lo]->parent = parent;
        return leaves[lo];
    }
    btVector3 low = leaves[lo]->volume.Center(), high = low;
    for (size_t i = lo + 1; i < hi; ++i) {
        low.setMin(leaves[i]->volume.Center());
        high.setMax(leaves[i]->volume.Center());
    }
    const int axis = (high - low).maxAxis();
    std::sort(leaves.begin() + static_cast<std::ptrdiff_t>(lo), leaves.begin() + static_cast<std::ptrdiff_t>(hi),
              [axis](const btDbvtNode* a, const btDbvtNode* b) {
                  const btScalar ca = a->volume.Center()[axis], cb = b->volume.Center()[axis];
                  return ca != cb ? ca < cb : ProxyIdOf(a) < ProxyIdOf(b);
              });
    btDbvtNode* node = inner.back();
    inner.pop_back();
    const size_t mid = lo + (hi - lo) / 2;
    node->parent = parent;
    node->childs[0] = BuildBalanced(leaves, lo, mid, inner, node);
    node->childs[1] = BuildBalanced(leaves, mid, hi, inner, node);
    Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
    return node;
}

// Rebuilds the subtree at inner node `root` in place: the same leaves and nodes, and
// the bounds of every node above it still hold.
void RebuildSubtree(btDbvt& tree, btDbvtNode* root) {
    std::vector<btDbvtNode*> leaves, inner;
    CollectSubtree(root, leaves, &inner);
    btDbvtNode* parent = root->parent;
    const int side = parent && parent->childs[1] == root ? 1 : 0;
    btDbvtNode* rebuilt = BuildBalanced(leaves, 0, leaves.size(), inner, parent);
    if (parent)
        parent->childs[side] = rebuilt;
    else
        tree.m_root = rebuilt;
}

}  // namespace

int Broadphase::DepthLimit(int leaves) {
    // Twice a balanced tree's depth, and some room. Tighter, rebuilds come so often
    // that they cost more than the walks they save; looser, the walks grow longer.
    return 2 * std::bit_width(static_cast<unsigned>(std::max(leaves, 1))) + 16;
}

int Broadphase::Depth(const btDbvt& tree) {
    if (!tree.m_root) return 0;
    std::vector<btDbvtNode*> leaves;
    CollectSubtree(tree.m_root, leaves, nullptr);
    int deepest = 0;
    for (const btDbvtNode* leaf : leaves) deepest = std::max(deepest, DepthOf(leaf));
    return deepest;
}

bool Broadphase::KeepShallow(btDbvt& tree, btDbvtNode* leaf) {
    if (tree.m_leaves < kLeftAsBulletMakesIt) return false;
    if (DepthOf(leaf) <= DepthLimit(tree.m_leaves)) return false;
    // Up from the leaf, the first subtree that is too deep for its own leaves; the
    // whole tree is one, so there is always one.
    std::vector<btDbvtNode*> counted;
    int leaves = 1, height = 0;
    for (btDbvtNode *child = leaf, *node = leaf->parent; node; child = node, node = node->parent) {
        ++height;
        counted.clear();
        CollectSubtree(node->childs[node->childs[0] == child ? 1 : 0], counted, nullptr);
        leaves += static_cast<int>(counted.size());
        if (height > DepthLimit(leaves)) {
            RebuildSubtree(tree, node);
            return true;
        }
    }
    return false;
}

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                           void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                           btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(btDbvtBroadphase::createProxy(
        aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher));
    KeepShallow(m_sets[0], proxy->leaf);
    return proxy;
}

void Broadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    // A fixed object that moves is filed anew in the tree of moving ones.
    const bool wasFixed = proxy->stage == STAGECOUNT;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    if (wasFixed) KeepShallow(m_sets[0], proxy->leaf);
}

void Broadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Bullet's incremental tidying of both trees.
    m_sets[0].optimizeIncremental(1 + (m_sets[0].m_leaves * m_dupdates) / 100);
    if (m_fixedleft) {
        const int count = 1 + (m_sets[1].m_leaves * m_fupdates) / 100;
        m_sets[1].optimizeIncremental(1 + (m_sets[1].m_leaves * m_fupdates) / 100);
        m_fixedleft = btMax<int>(0, m_fixedleft - count);
    }
    // Objects that have not moved for a round of stages go to the tree of fixed ones.
    m_stageCurrent = (m_stageCurrent + 1) % STAGECOUNT;
    if (btDbvtProxy* current = m_stageRoots[m_stageCurrent]) {
        do {
            btDbvtProxy* next = current->links[1];
            RemoveFromStage(current, m_stageRoots[current->stage]);
            AppendToStage(current, m_stageRoots[STAGECOUNT]);
            m_sets[0].remove(current->leaf);
            const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(current->m_aabbMin, current->m_aabbMax);
            current->leaf = m_sets[1].insert(bounds, current);
            KeepShallow(m_sets[1], current->leaf);
            current->stage = STAGECOUNT;
            current = next;
        } while (current);
        m_fixedleft = m_sets[1].m_leaves;
        m_needcleanup = true;
    }
    // New pairs were found as objects were filed (the world never defers them), so
    // only pairs whose bounds no longer meet are dropped here, a share of them a step.
    btAssert(!m_deferedcollide);
    if (m_needcleanup) {
        btBroadphasePairArray& pairs = m_paircache->getOverlappingPairArray();
        if (pairs.size() > 0) {
            int ni = btMin(pairs.size(), btMax<int>(m_newpairs, (pairs.size() * m_cupdates) / 100));
            for (int i = 0; i < ni; ++i) {
                btBroadphasePair& p = pairs[(m_cid + i) % pairs.size()];
                auto* pa = static_cast<btDbvtProxy*>(p.m_pProxy0);
                auto* pb = static_cast<btDbvtProxy*>(p.m_pProxy1);
                if (!Intersect(pa->leaf->volume, pb->leaf->volume)) {
                    m_paircache->removeOverlappingPair(pa, pb, dispatcher);
                    --ni;
                    --i;
                }
            }
            m_cid = pairs.size() > 0 ? (m_cid + ni) % pairs.size() : 0;
        }
    }
    ++m_pid;
    m_newpairs = 1;
    m_needcleanup = false;
    m_updates_ratio = m_updates_call > 0 ? m_updates_done / static_cast<btScalar>(m_updates_call) : 0;
    m_updates_done /= 2;
    m_updates_call /= 2;
    performDeferredRemoval(dispatcher);
}

}  // namespace engine
