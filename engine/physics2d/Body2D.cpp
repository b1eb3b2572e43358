/*
 * Connects a 2D body component to its Box2D body, which the scene's World2D makes in addBody and
 * frees in removeBody. Enabling makes or revives that body, disabling only switches it off, and
 * destroying removes it. The field setters store their value as well, so one set early is used
 * when the body is made; motion calls without a body do nothing or return zero.
 */
#include "engine/physics2d/Body2D.h"

#include "engine/json/Json.h"
#include "engine/core/Engine.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/World2D.h"

namespace engine {

// Writes `out` only on a match; otherwise it stays as it was and the accepted words come back as
// the message.
std::string ReadValue(const Json& j, BodyType2D& out, LoadContext&) {
    static constexpr std::pair<const char*, BodyType2D> kNames[] = {
        {"dynamic", BodyType2D::Dynamic}, {"kinematic", BodyType2D::Kinematic}, {"static", BodyType2D::Static}};
    if (j.is_string())
        for (auto& [name, type] : kNames)
            if (j.get<std::string>() == name) {
                out = type;
                return {};
            }
    return "one of \"dynamic\", \"kinematic\", \"static\"";
}

void Body2D::Describe(ClassBuilder<Body2D>& c) {
    c.field("bodyType", &Body2D::bodyType)
        .field("gravityScale", &Body2D::gravityScale)
        .field("continuous", &Body2D::continuous)
        .field("linearDrag", &Body2D::linearDrag)
        .field("angularDrag", &Body2D::angularDrag)
        .field("fixedRotation", &Body2D::fixedRotation);
}

void Body2D::onEnabled() { engine().service<Physics2D>().world(scene()).addBody(*this); }

void Body2D::onDisabled() {
    // The Box2D body stays, with its velocity and pieces, for addBody to switch on again.
    if (link_.body) link_.body->SetEnabled(false);
}

void Body2D::onDestroy() {
    if (link_.world) link_.world->removeBody(*this);
}

void Body2D::setBodyType(BodyType2D type) {
    bodyType = type;
    // Indexed by BodyType2D, so the order must match it; Box2D's own numbering differs (its static
    // is 0).
    static constexpr b2BodyType kTypes[] = {b2_dynamicBody, b2_kinematicBody, b2_staticBody};
    if (!link_.body) return;
    link_.body->SetType(kTypes[static_cast<int>(type)]);
    // SetType makes Box2D recompute the mass, with none for edges; this restores the edge strips'
    // share.
    link_.world->updateMass(link_.body);
}

void Body2D::setGravityScale(float scale) {
    gravityScale = scale;
    if (link_.body) link_.body->SetGravityScale(scale);
}

void Body2D::setContinuous(bool on) {
    continuous = on;
    if (link_.body) link_.body->SetBullet(on);
}

Vec2 Body2D::velocity() const {
    if (!link_.body) return Vec2(0);
    const b2Vec2 v = link_.body->GetLinearVelocity();
    return {v.x, v.y};
}

void Body2D::setVelocity(Vec2 v) {
    if (link_.body) link_.body->SetLinearVelocity({v.x, v.y});
}

float Body2D::angularVelocity() const { return link_.body ? glm::degrees(link_.body->GetAngularVelocity()) : 0.0f; }

void Body2D::setAngularVelocity(float degreesPerSecond) {
    // Box2D works in radians: 180 degrees per second goes in as about 3.14.
    if (link_.body) link_.body->SetAngularVelocity(glm::radians(degreesPerSecond));
}

void Body2D::addForce(Vec2 force) {
    if (link_.body) link_.body->ApplyForceToCenter({force.x, force.y}, true);
}

void Body2D::addImpulse(Vec2 impulse) {
    // Changes the velocity by impulse / mass, so (6, 0) on 2 kg adds 3 m/s; `true` wakes a
    // sleeping body.
    if (link_.body) link_.body->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
}

float Body2D::mass() const { return link_.body ? link_.body->GetMass() : 0.0f; }

Vec2 Body2D::position() const {
    if (!link_.body) return Vec2(0);
    const b2Vec2 p = link_.body->GetPosition();
    return {p.x, p.y};
}

bool Body2D::isAwake() const { return link_.body && link_.body->IsAwake(); }

// A disabled component still has its Box2D body, so the pointer alone does not tell.
bool Body2D::inWorld() const { return link_.body && link_.body->IsEnabled(); }

}  // namespace engine
