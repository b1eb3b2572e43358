#pragma once
// One scene's Box2D world: the bodies and shapes of the scene, kept in step with
// their objects, and the contact calls. Private to the 2D physics module.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics2d/Body2D.h"
#include "engine/physics2d/Contact2D.h"
#include "engine/physics2d/Shape2D.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Engine;

// A pose in the plane: world x, y of an object and its angle about +Z in radians.
struct Pose2D {
    Vec2 position{0};
    float angle = 0;
};
Pose2D PoseOf(const SceneObject& o);

class World2D : public b2ContactListener {
public:
    World2D(Engine& engine, Vec2 gravity);
    ~World2D() override;
    World2D(const World2D&) = delete;

    b2World& box2d() { return world_; }

    void addBody(Body2D& body);
    void removeBody(Body2D& body);
    // Puts the shape's pieces on its body (or on a static body of its own).
    void addShape(Shape2D& shape);
    void removeShape(Shape2D& shape);
    // Sets a dynamic body's mass and inertia from its shapes (see Body2D.h).
    void updateMass(b2Body* body);
    // Shapes at or below `o` join the body they now belong to.
    void rebindShapesUnder(const SceneObject& o);

    // One fixed step: objects moved in code move their bodies, the world steps,
    // bodies move their objects, then the contact calls.
    void step(float dt, int velocityIterations, int positionIterations);

private:
    struct Side {
        Handle<Shape2D> shape;
        Handle<Body2D> body;
        Handle<SceneObject> object;
    };
    enum class Op { Begin, Stay, End };
    struct Event {
        Op op = Op::Begin;
        bool trigger = false;
        Side a, b;
        std::vector<ContactPoint2D> points;  // normals from b towards a
        Vec2 relativeVelocity{0};            // a's minus b's
        std::string pathA, pathB;            // begin and end: the shapes' objects, for the trace
    };
    using PairKey = std::pair<uint64_t, uint64_t>;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    uint64_t newBodyId() { return ++lastBodyId_; }
    b2Body* makeBody(b2BodyType type, Pose2D pose, uint64_t id);
    void detachShapesOf(b2Body* body);
    void bindShape(Shape2D& shape);
    void unbindShape(Shape2D& shape);
    void pushMovedObjects();
    void pullMovedBodies();
    void queueStays();
    void dispatch();
    void deliver(const Event& e, bool sideA);
    static PairKey KeyOf(b2Contact* contact, bool& swapped);
    Event eventOf(Op op, b2Contact* contact, bool withPoints) const;

    Engine& engine_;
    b2World world_;
    std::vector<Body2D*> bodies_;
    std::vector<Shape2D*> shapes_;
    // Touching shape pairs per pair of bodies (and per trigger pair).
    std::map<std::pair<PairKey, bool>, int> touching_;
    std::set<std::pair<PairKey, bool>> begunThisStep_;
    std::vector<Event> events_;
    uint64_t lastBodyId_ = 0;
};

}  // namespace engine
