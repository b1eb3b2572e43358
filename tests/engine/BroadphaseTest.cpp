// The broadphase's bounds trees: objects filed side by side keep a shallow tree and all
// their pairs; trees that never get deep are Bullet's own, pair for pair.
#include "engine/physics/Broadphase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

using engine::Broadphase;

struct Dispatching {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
};

// Boxes filed in a broadphase, taken out of it at the end (the broadphase leaves its
// objects to whoever filed them).
class Boxes {
public:
    Boxes(btBroadphaseInterface& bp, btDispatcher& d) : bp_(bp), d_(d) {}
    ~Boxes() {
        for (btBroadphaseProxy* p : proxies_) bp_.destroyProxy(p, &d_);
    }
    void add(btVector3 centre, btScalar half) {
        const btVector3 h(half, half, half);
        proxies_.push_back(bp_.createProxy(centre - h, centre + h, BOX_SHAPE_PROXYTYPE, nullptr, 1, 1, &d_));
    }
    void move(size_t i, btVector3 centre, btScalar half) {
        const btVector3 h(half, half, half);
        bp_.setAabb(proxies_[i], centre - h, centre + h, &d_);
    }
    void remove(size_t i) {
        bp_.destroyProxy(proxies_[i], &d_);
        proxies_.erase(proxies_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    size_t size() const { return proxies_.size(); }

private:
    btBroadphaseInterface& bp_;
    btDispatcher& d_;
    std::vector<btBroadphaseProxy*> proxies_;
};

// The pairs in the order the cache holds them (the order the dispatcher walks), as ids.
std::vector<std::pair<int, int>> PairsOf(btBroadphaseInterface& bp) {
    std::vector<std::pair<int, int>> out;
    const btBroadphasePairArray& pairs = bp.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) out.emplace_back(pairs[i].m_pProxy0->getUid(), pairs[i].m_pProxy1->getUid());
    return out;
}

// The ids of the objects whose bounds meet a box.
std::vector<int> IdsMeeting(btBroadphaseInterface& bp, btVector3 lo, btVector3 hi) {
    struct Gather : btBroadphaseAabbCallback {
        std::vector<int> ids;
        bool process(const btBroadphaseProxy* p) override {
            ids.push_back(p->getUid());
            return true;
        }
    } gather;
    bp.aabbTest(lo, hi, gather);
    std::sort(gather.ids.begin(), gather.ids.end());
    return gather.ids;
}

TEST(Broadphase, ObjectsFiledInARowKeepAShallowTreeAndEveryPair) {
    // Boxes in a row, each overlapping its two neighbours: Bullet's own tree of them
    // is a chain as long as the row.
    constexpr int kCount = 3000;
    Dispatching d;
    Broadphase shallow;
    btDbvtBroadphase plain;
    Boxes inShallow(shallow, d.dispatcher), inPlain(plain, d.dispatcher);
    for (int i = 0; i < kCount; ++i) {
        inShallow.add(btVector3(static_cast<btScalar>(i), 0, 0), 0.6f);
        if (i < 300) inPlain.add(btVector3(static_cast<btScalar>(i), 0, 0), 0.6f);
    }
    EXPECT_GT(Broadphase::Depth(plain.m_sets[0]), 250);
    EXPECT_LE(Broadphase::Depth(shallow.m_sets[0]), Broadphase::DepthLimit(kCount));
    EXPECT_EQ(shallow.getOverlappingPairCache()->getNumOverlappingPairs(), kCount - 1);

    // A few steps move every object that stood still into the tree of fixed objects,
    // in the reverse order: a chain again for Bullet.
    for (int step = 0; step < 3; ++step) shallow.calculateOverlappingPairs(&d.dispatcher);
    EXPECT_EQ(shallow.m_sets[0].m_leaves, 0);
    EXPECT_EQ(shallow.m_sets[1].m_leaves, kCount);
    EXPECT_LE(Broadphase::Depth(shallow.m_sets[1]), Broadphase::DepthLimit(kCount));
    EXPECT_EQ(shallow.getOverlappingPairCache()->getNumOverlappingPairs(), kCount - 1);
    // Ids count from 1 in the order of filing: the box at x = 1000 is id 1001, and
    // its neighbours reach 0.1 into this box.
    EXPECT_EQ(IdsMeeting(shallow, btVector3(999.5f, 0, 0), btVector3(1000.5f, 0, 0)), (std::vector<int>{1000, 1001, 1002}));
}

TEST(Broadphase, TreesThatStayShallowAreBulletsOwnPairForPair) {
    // The same 1,500 objects filed, moved, teleported and removed in both, with steps
    // in between: the pairs come in the same order, so contacts do too.
    Dispatching d;
    Broadphase ours;
    btDbvtBroadphase bullets;
    Boxes inOurs(ours, d.dispatcher), inBullets(bullets, d.dispatcher);
    std::mt19937 random(7);
    std::uniform_real_distribution<btScalar> place(-60, 60), nudge(-0.3f, 0.3f);
    std::vector<btVector3> centres;
    for (int step = 0; step < 60; ++step) {
        for (int i = 0; i < 25; ++i) {
            const btVector3 c(place(random), place(random) / 4, place(random));
            inOurs.add(c, 1);
            inBullets.add(c, 1);
            centres.push_back(c);
        }
        for (size_t i = 0; i < centres.size(); ++i) {
            if (random() % 3) continue;
            centres[i] += random() % 20 ? btVector3(nudge(random), 0, nudge(random))
                                        : btVector3(place(random), 0, place(random));
            inOurs.move(i, centres[i], 1);
            inBullets.move(i, centres[i], 1);
        }
        if (step % 7 == 6) {
            const size_t gone = random() % centres.size();
            inOurs.remove(gone);
            inBullets.remove(gone);
            centres.erase(centres.begin() + static_cast<std::ptrdiff_t>(gone));
        }
        ours.calculateOverlappingPairs(&d.dispatcher);
        bullets.calculateOverlappingPairs(&d.dispatcher);
        ASSERT_EQ(PairsOf(ours), PairsOf(bullets)) << "step " << step;
    }
    EXPECT_GT(PairsOf(ours).size(), 50u);
    for (int set = 0; set < 2; ++set)
        EXPECT_EQ(Broadphase::Depth(ours.m_sets[set]), Broadphase::Depth(bullets.m_sets[set])) << "set " << set;
}

}  // namespace
