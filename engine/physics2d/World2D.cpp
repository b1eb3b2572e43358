/*
 * Ties scene components to a Box2D simulation and turns its contact callbacks into calls on
 * listeners. Binding puts a shape's fixtures on the nearest body at or above its object, or on a
 * static body of its own; adding or removing a body binds the shapes concerned again. A step
 * carries poses from objects to bodies, simulates, carries them back, and then delivers contact
 * events. Box2D's callbacks merely queue those events, since its world is locked while stepping,
 * and the queue also keeps contacts ended between steps until the next one. Fixtures carry their
 * shape's pointer as user data, while bodies carry a number that identifies them in contact pairs.
 */
#include "engine/physics2d/World2D.h"

#include "engine/json/Json.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics2d/ContactListener2D.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

// A difference that only rounding could make is no move.
bool SamePose(const Pose2D& a, Vec2 position, float angle) {
    // Angles wrap at half a turn, so the difference is taken modulo a full turn: pi against -pi
    // differs by 2 pi, and the remainder is about 0, no move.
    const float turn = std::remainder(a.angle - angle, 2.0f * glm::pi<float>());
    return glm::all(glm::lessThanEqual(glm::abs(a.position - position), Vec2(1e-6f))) && std::abs(turn) <= 1e-6f;
}

Shape2D* ShapeOf(b2Fixture* f) { return reinterpret_cast<Shape2D*>(f->GetUserData().pointer); }

}  // namespace

Pose2D PoseOf(const SceneObject& o) {
    const Vec3 p = o.position();
    // The angle is that of the object's turned X axis seen in the plane: a quarter turn about Z
    // gives (0, 1, 0) and atan2(1, 0) = pi/2. Any tilt out of the plane is flattened away.
    const Vec3 x = o.rotation() * Vec3(1, 0, 0);
    return {Vec2(p.x, p.y), std::atan2(x.y, x.x)};
}

World2D::World2D(Engine& engine, Vec2 gravity) : engine_(engine), world_(ToB2(gravity)) {
    world_.SetContactListener(this);
}

World2D::~World2D() {
    world_.SetContactListener(nullptr);
    // The components outlive nothing here when a scene goes, but an engine torn down
    // in another order must not leave them pointing into a freed world.
    for (Body2D* b : bodies_) {
        b->link_.world = nullptr;
        b->link_.body = nullptr;
    }
    for (Shape2D* s : shapes_) {
        s->link_.world = nullptr;
        s->link_.body = nullptr;
        s->bodyComponent_ = nullptr;
        s->fixtures_.clear();
    }
}

b2Body* World2D::makeBody(b2BodyType type, Pose2D pose, uint64_t id) {
    b2BodyDef def;
    def.type = type;
    def.position = ToB2(pose.position);
    def.angle = pose.angle;
    // The id is a running number and not an address, so a new body can't be mistaken in touching_
    // for a destroyed one whose memory it reuses.
    def.userData.pointer = static_cast<uintptr_t>(id);
    return world_.CreateBody(&def);
}

// ---- Bodies ----

void World2D::addBody(Body2D& b) {
    const Pose2D pose = PoseOf(b.object());
    b.link_.syncedPosition = pose.position;
    b.link_.syncedAngle = pose.angle;
    // A body that already exists is moved to its object's present pose and switched on again,
    // keeping its fixtures. The component's fields are not applied again on this path.
    if (b.link_.body) {
        b.link_.body->SetTransform(ToB2(pose.position), pose.angle);
        b.link_.body->SetEnabled(true);
        b.link_.body->SetAwake(true);
        return;
    }
    static constexpr b2BodyType kTypes[] = {b2_dynamicBody, b2_kinematicBody, b2_staticBody};
    b.link_.world = this;
    // kTypes is indexed by the value of bodyType, so the two must keep the same order.
    b.link_.body = makeBody(kTypes[static_cast<int>(b.bodyType)], pose, newBodyId());
    b.link_.body->SetGravityScale(b.gravityScale);
    b.link_.body->SetBullet(b.continuous);
    b.link_.body->SetLinearDamping(b.linearDrag);
    b.link_.body->SetAngularDamping(b.angularDrag);
    b.link_.body->SetFixedRotation(b.fixedRotation);
    // Comes after SetFixedRotation, which makes Box2D recompute the mass in its own way, without
    // the edges.
    updateMass(b.link_.body);
    bodies_.push_back(&b);
    // Needs link_.body to be set already, because bindShape passes over a body component that has
    // none.
    rebindShapesUnder(b.object());
}

void World2D::removeBody(Body2D& b) {
    if (!b.link_.body) return;
    std::vector<Shape2D*> moved;
    for (Shape2D* s : shapes_)
        if (s->link_.body == b.link_.body) {
            // Unbinding while the body still exists lets Box2D report the ended contacts with
            // their shapes and body component still known.
            unbindShape(*s);
            moved.push_back(s);
        }
    world_.DestroyBody(b.link_.body);  // ends its remaining contacts
    // Must be null before the shapes are bound again, or bindShape would find this component and
    // put them back on the destroyed body.
    b.link_.body = nullptr;
    b.link_.world = nullptr;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &b), bodies_.end());
    // Shapes that stay go to the next body up, or stand on their own.
    for (Shape2D* s : moved)
        if (s->isActiveAndEnabled()) bindShape(*s);
}

// Box2D resets the mass by its own rules when fixtures come or go, so this has to run after each
// such change to a dynamic body.
void World2D::updateMass(b2Body* body) {
    if (body->GetType() != b2_dynamicBody) return;
    // Box2D gives edges no mass, and a dynamic body without mass never moves: an
    // edge counts as the rounded strip its radius makes of it.
    float mass = 0, inertia = 0;
    b2Vec2 centre(0, 0);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        if (f->GetType() == b2Shape::e_edge) {
            const auto* e = static_cast<const b2EdgeShape*>(f->GetShape());
            const float r = e->m_radius, length = b2Distance(e->m_vertex1, e->m_vertex2);
            // The strip is a rectangle of length by 2r and the two end caps together make one
            // disc. With density 1, r 0.5 and length 2 that is 2 + 0.785 = 2.785 kg. A radius of 0
            // adds no mass.
            const float strip = f->GetDensity() * 2 * r * length, caps = f->GetDensity() * b2_pi * r * r;
            md.mass = strip + caps;
            md.center = 0.5f * (e->m_vertex1 + e->m_vertex2);
            // Inertia about the edge's middle, with the caps' mass taken as lying half a length
            // away, then shifted to the body's origin by mass times squared distance. SetMassData
            // expects it about that origin, as GetMassData gives it.
            md.I = strip * (length * length + 4 * r * r) / 12 + caps * (r * r / 2 + length * length / 4) +
                   md.mass * b2Dot(md.center, md.center);
        } else {
            f->GetMassData(&md);
        }
        mass += md.mass;
        centre += md.mass * md.center;
        inertia += md.I;
    }
    b2MassData total;
    if (mass > 0) {
        total.mass = mass;
        // The mean of the centres weighted by mass: 2 kg at x = 0 and 1 kg at x = 3 balance at x =
        // 1.
        total.center = (1.0f / mass) * centre;
        total.I = inertia;
    } else {
        // A body that has no shapes yet, or whose shapes have zero density, ends up here too.
        total.mass = 1;  // shapes with no area at all: 1 kg that does not turn
        total.center = b2Vec2(0, 0);
        total.I = 0;
    }
    body->SetMassData(&total);
}

// ---- Shapes ----

void World2D::addShape(Shape2D& s) {
    // A shape that is added again is not listed twice.
    if (std::find(shapes_.begin(), shapes_.end(), &s) == shapes_.end()) shapes_.push_back(&s);
    s.link_.world = this;
    bindShape(s);
}

void World2D::removeShape(Shape2D& s) {
    unbindShape(s);
    s.link_.world = nullptr;
    shapes_.erase(std::remove(shapes_.begin(), shapes_.end(), &s), shapes_.end());
}

void World2D::rebindShapesUnder(const SceneObject& o) {
    for (Shape2D* s : shapes_) {
        const SceneObject& so = s->object();
        // Shapes with a nearer body below `o` are rebound as well, but bindShape's walk upwards
        // leads them back to that body.
        if (&so != &o && !so.isDescendantOf(&o)) continue;
        unbindShape(*s);
        bindShape(*s);
    }
}

// Expects an unbound shape, since it overwrites link_.body without releasing what was there.
void World2D::bindShape(Shape2D& s) {
    Body2D* owner = nullptr;
    for (const SceneObject* o = &s.object(); o && !owner; o = o->parent())
        if (auto* b = o->get<Body2D>(); b && b->link_.body) owner = b;
    Pose2D pose;
    if (owner) {
        pose = PoseOf(owner->object());
        s.link_.body = owner->link_.body;
        s.ownBody_ = false;
    } else {
        pose = PoseOf(s.object());
        s.link_.body = makeBody(b2_staticBody, pose, newBodyId());
        s.ownBody_ = true;
        // Kept just for a shape with its own body, which pushMovedObjects moves by itself; other
        // shapes travel with their owner's body.
        s.link_.syncedPosition = pose.position;
        s.link_.syncedAngle = pose.angle;
    }
    s.bodyComponent_ = owner;
    // The body's pose has no scale, so the object's scale stays in the matrix given to makePieces.
    // For a body at (5, 0) unturned and a shape object at (7, 1) with scale 2, the pieces are
    // scaled by 2 and placed at (2, 1).
    const glm::mat4 bodyPose = glm::rotate(glm::translate(glm::mat4(1), Vec3(pose.position, 0)), pose.angle,
                                           Vec3(0, 0, 1));
    b2FixtureDef def;
    def.density = s.density;
    def.friction = s.friction;
    def.restitution = s.bounciness;
    def.isSensor = s.isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&s);
    s.makePieces(*s.link_.body, glm::inverse(bodyPose) * s.object().worldMatrix(), def);
    if (owner) updateMass(s.link_.body);
    // An own body without pieces would do nothing, so it goes. With link_.body null, unbindShape
    // then returns at once and pushMovedObjects skips the shape.
    if (s.ownBody_ && s.fixtures_.empty()) {
        world_.DestroyBody(s.link_.body);
        s.link_.body = nullptr;
        s.ownBody_ = false;
    }
}

void World2D::unbindShape(Shape2D& s) {
    if (!s.link_.body) return;
    if (s.ownBody_) {
        // Destroying the body or its fixtures calls EndContact at once for touching pairs, and
        // eventOf reads bodyComponent_ there, so the shape's fields are cleared afterwards.
        world_.DestroyBody(s.link_.body);
    } else {
        for (b2Fixture* f : s.fixtures_) s.link_.body->DestroyFixture(f);
        updateMass(s.link_.body);
    }
    s.fixtures_.clear();
    s.link_.body = nullptr;
    s.ownBody_ = false;
    s.bodyComponent_ = nullptr;
}

// ---- Stepping ----

void World2D::step(float dt, int velocityIterations, int positionIterations) {
    // Cleared before the world steps, so that queueStays compares with the begins of this step
    // alone.
    begunThisStep_.clear();
    pushMovedObjects();
    world_.Step(dt, velocityIterations, positionIterations);
    pullMovedBodies();
    queueStays();
    dispatch();
}

// Moves the link's body to its object's pose if code moved the object since.
static bool PushIfMoved(BodyLink2D& link, const SceneObject& o) {
    const Pose2D p = PoseOf(o);
    // Compared with the pose last exchanged and not with the body's own, so motion from the
    // simulation is not taken for a move in code.
    if (SamePose(p, link.syncedPosition, link.syncedAngle)) return false;
    link.body->SetTransform(ToB2(p.position), p.angle);
    link.syncedPosition = p.position;
    link.syncedAngle = p.angle;
    return true;
}

void World2D::pushMovedObjects() {
    // SetTransform does not wake a body, and a sleeping one would hang where it was put. Disabled
    // bodies are skipped; addBody takes their pose afresh when it enables them.
    for (Body2D* b : bodies_)
        if (b->link_.body->IsEnabled() && PushIfMoved(b->link_, b->object())) b->link_.body->SetAwake(true);
    for (Shape2D* s : shapes_)
        if (s->ownBody_) PushIfMoved(s->link_, s->object());
}

void World2D::pullMovedBodies() {
    for (Body2D* b : bodies_) {
        b2Body* body = b->link_.body;
        if (!body->IsEnabled() || !body->IsAwake() || body->GetType() == b2_staticBody) continue;
        SceneObject& o = b->object();
        const Vec2 p = FromB2(body->GetPosition());
        // The object keeps its depth, but its rotation is replaced by a pure turn about Z.
        o.setPosition(Vec3(p, o.position().z));
        o.setRotation(glm::angleAxis(body->GetAngle(), Vec3(0, 0, 1)));
        // What the object reads back, so that only a move in code differs next step.
        const Pose2D back = PoseOf(o);
        // A body's angle grows past half a turn while PoseOf wraps it: 3 pi/2 is read back as
        // -pi/2.
        b->link_.syncedPosition = back.position;
        b->link_.syncedAngle = back.angle;
    }
}

// ---- Contacts ----

World2D::PairKey World2D::KeyOf(b2Contact* c, bool& trigger) {
    trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    const uint64_t a = c->GetFixtureA()->GetBody()->GetUserData().pointer;
    const uint64_t b = c->GetFixtureB()->GetBody()->GetUserData().pointer;
    // Ordering the ids gives one key whichever fixture Box2D calls A: bodies 7 and 3 make {3, 7}
    // both ways.
    return a < b ? PairKey{a, b} : PairKey{b, a};
}

World2D::Event World2D::eventOf(Op op, b2Contact* c, bool withPoints) const {
    Event e;
    e.op = op;
    auto side = [](b2Fixture* f) {
        Side s;
        if (Shape2D* shape = ShapeOf(f)) {
            // Handles and not pointers, because the event is delivered later, when the shape or
            // body may be gone.
            s.shape = shape->handle<Shape2D>();
            if (shape->bodyComponent_) s.body = shape->bodyComponent_->handle<Body2D>();
            s.object = shape->bodyComponent_ ? shape->bodyComponent_->object().handle() : shape->object().handle();
        }
        return s;
    };
    e.trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    e.a = side(c->GetFixtureA());
    e.b = side(c->GetFixtureB());
    // Stays are not traced, so they are spared the cost of building paths.
    if (op != Op::Stay) {
        auto path = [](b2Fixture* f) { return ShapeOf(f)->object().path(); };
        e.pathA = path(c->GetFixtureA());
        e.pathB = path(c->GetFixtureB());
        if (e.pathB < e.pathA) std::swap(e.pathA, e.pathB);  // the same line in whichever order Box2D has them
    }
    if (!withPoints || e.trigger) return e;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    const int n = c->GetManifold()->pointCount;
    // Box2D's normal points from A to B; negated, it points from b towards a.
    for (int i = 0; i < n; ++i) e.points.push_back({FromB2(wm.points[i]), -FromB2(wm.normal), wm.separations[i]});
    b2Body* ba = c->GetFixtureA()->GetBody();
    b2Body* bb = c->GetFixtureB()->GetBody();
    // Velocities are compared at the first contact point, or at A's centre of mass when the
    // manifold has none.
    const b2Vec2 at = n > 0 ? wm.points[0] : ba->GetWorldCenter();
    e.relativeVelocity = FromB2(ba->GetLinearVelocityFromWorldPoint(at) - bb->GetLinearVelocityFromWorldPoint(at));
    return e;
}

void World2D::BeginContact(b2Contact* c) {
    bool trigger = false;
    const auto key = std::make_pair(KeyOf(c, trigger), trigger);
    // Counts touching fixture pairs, so two bodies begin once however many pieces meet. If two
    // boxes of one body land on a floor, the count goes 1, 2 and just the first queues an event;
    // on leaving it goes 1, 0 and the last one queues the end.
    if (++touching_[key] != 1) return;
    begunThisStep_.insert(key);
    events_.push_back(eventOf(Op::Begin, c, true));
}

void World2D::EndContact(b2Contact* c) {
    bool trigger = false;
    const auto key = std::make_pair(KeyOf(c, trigger), trigger);
    auto it = touching_.find(key);
    if (it == touching_.end() || --it->second > 0) return;
    touching_.erase(it);
    // Names the last shapes to part, which may differ from those that began the contact.
    events_.push_back(eventOf(Op::End, c, false));
}

void World2D::queueStays() {
    std::set<std::pair<PairKey, bool>> queued;
    for (b2Contact* c = world_.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        bool trigger = false;
        auto key = std::make_pair(KeyOf(c, trigger), trigger);
        // Triggers get no stay calls, a pair that began in this step has had its begin, and a pair
        // of bodies gets one stay, with the points of the first contact found. Sleep is not
        // tested, so resting pairs go on getting stays.
        if (trigger || begunThisStep_.count(key) || !queued.insert(key).second) continue;
        events_.push_back(eventOf(Op::Stay, c, true));
    }
}

void World2D::dispatch() {
    // Calls may disable or destroy shapes, which ends more contacts: those are
    // delivered in a further round, a few rounds at most, the rest next step.
    for (int round = 0; round < 4 && !events_.empty(); ++round) {
        std::vector<Event> batch;
        // Listeners may add to events_ while the batch is being read, which would invalidate
        // iterators into it.
        batch.swap(events_);
        for (const Event& e : batch) {
            if (e.op != Op::Stay && engine_.tracing("contact")) {
                Json line = {{"kind", "contact"}, {"op", e.op == Op::Begin ? "begin" : "end"},
                             {"a", e.pathA},      {"b", e.pathB},
                             {"world", "2d"}};
                if (e.trigger) line["trigger"] = true;
                engine_.trace(std::move(line));
            }
            deliver(e, true);
            deliver(e, false);
        }
    }
}

void World2D::deliver(const Event& e, bool sideA) {
    const Side& self = sideA ? e.a : e.b;
    const Side& other = sideA ? e.b : e.a;
    Contact2D k;
    k.shape = self.shape.get();
    k.otherShape = other.shape.get();
    k.otherBody = other.body.get();
    k.other = other.object.get();
    k.points = e.points;
    k.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
    // Side B gets the mirrored view, so normals point towards the receiver's side and the velocity
    // is its own minus the other's.
    if (!sideA)
        for (auto& p : k.points) p.normal = -p.normal;

    // Each listener is kept with a handle of its component: a call may destroy others.
    struct Receiver {
        Handle<Component> component;
        ContactListener2D* listener;
    };
    // Gathered before the first call, since a listener may add or remove components on these
    // objects.
    std::vector<Receiver> receivers;
    auto collect = [&](SceneObject* o) {
        if (!o) return;
        for (size_t i = 0; i < o->componentCount(); ++i) {
            Component* c = o->component(i);
            if (auto* l = c->listener<ContactListener2D>()) receivers.push_back({c->handle(), l});
        }
    };
    SceneObject* shapeObject = k.shape ? &k.shape->object() : nullptr;
    collect(shapeObject);
    // A shape on a child object reaches listeners there and on its body's object; when both are
    // the same object, they are called once. If the shape is gone, the body's object can still be
    // told.
    if (self.object.get() != shapeObject) collect(self.object.get());
    for (auto& [h, l] : receivers) {
        Component* c = h.get();
        // Checked right before each call, as an earlier listener may have destroyed or disabled
        // this one, and the listener pointer is good only while its component lives.
        if (!c || !c->isActiveAndEnabled()) continue;
        if (e.trigger && e.op == Op::Begin)
            l->onTriggerEnter2D(k);
        else if (e.trigger)
            l->onTriggerExit2D(k);
        else if (e.op == Op::Begin)
            l->onContactBegin2D(k);
        else if (e.op == Op::Stay)
            l->onContactStay2D(k);
        else
            l->onContactEnd2D(k);
    }
}

}  // namespace engine
