#pragma once
// Which pairs touch (private to engine/physics): after each step the dispatcher's
// manifolds are compared with the pairs known so far, and the begin, stay and end
// calls (or trigger enter and exit calls) are made, once per pair per step.
//
// Solid contacts are kept per pair of records (bodies or static colliders), trigger
// overlaps per pair of colliders. A solid pair begins when some point is closer than
// a small slop and lasts while Bullet keeps any point for it, so a resting contact
// does not flicker; a trigger overlap lasts while some point has a negative distance.
#include "engine/physics/BodyRecord.h"
#include "engine/physics/Contact.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class btDispatcher;

namespace engine {

class Engine;

class ContactTracker {
public:
    explicit ContactTracker(Engine& engine) : engine_(engine) {}

    // Reads the manifolds after a step and makes the calls.
    void update(btDispatcher& dispatcher);
    // A record leaves the world: its pairs end now (calls made at once).
    void dropRecord(const BodyRecord* rec);
    // A collider leaves: its trigger overlaps end now.
    void dropCollider(const Collider* c);
    // A body's colliders changed: pairs naming a collider it no longer has name
    // its first one instead.
    void refreshColliders(const BodyRecord* rec);
    size_t count() const { return index_.size(); }

private:
    struct Key {
        const void* a;
        const void* b;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.a) * 31 + std::hash<const void*>()(k.b);
        }
    };
    struct Pair {
        Key key;
        bool trigger = false;
        bool alive = true;
        bool fresh = true;  // no begin call yet
        bool calm = false;  // neither side was awake when last read
        bool kept = false;  // this update keeps the points of the last (nothing moved)
        uint64_t id = 0;
        uint64_t seen = 0;  // update in which it was last found
        BodyRecord* recA = nullptr;
        BodyRecord* recB = nullptr;
        Collider* colA = nullptr;
        Collider* colB = nullptr;
        std::vector<ContactPoint> points;  // this step's, normals towards A
        Vec3 relative{0};                  // A's velocity relative to B at the start
    };
    enum class Event { Begin, Stay, End };
    struct Queued {
        Event event;
        size_t pair;
        uint64_t id;
    };

    Pair* find(const Key& k);
    Pair& insert(const Key& k, bool trigger, BodyRecord* a, BodyRecord* b);
    void readSolid(const class btPersistentManifold& m);
    void readTrigger(const class btPersistentManifold& m);
    void compact();
    void end(Pair& p);  // marks dead, drops from the index, makes the end calls
    void deliver(const Pair& p, Event e);
    void trace(const Pair& p, bool begin) const;

    Engine& engine_;
    std::vector<Pair> pairs_;  // in the order they began
    std::unordered_map<Key, size_t, KeyHash> index_;
    std::vector<Queued> queue_;
    std::vector<ContactPoint> flipped_;
    size_t hint_ = 0;  // where find() looks first
    uint64_t update_ = 0;
    uint64_t nextId_ = 1;
    size_t dead_ = 0;
};

}  // namespace engine
