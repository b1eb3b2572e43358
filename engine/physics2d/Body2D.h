#pragma once
// A 2D rigid body on a scene object, in its scene's 2D world (Physics2D.h). The world
// is the plane z = 0 seen from -Z: x right, y up, angles about +Z. Its shapes are the
// enabled Shape2D components on its object and on descendants that have no nearer
// body; its mass and inertia come from their areas and densities (an edge's area is
// the strip its edge radius makes; a body with no area at all weighs 1 kg and does
// not turn).
//
// The body and its object stay in step: a fixed step moves the object (world x, y
// and the angle about Z; z is kept); moving the object in code moves the body before
// the next step. Disabling the component or deactivating its object takes the body
// out of the world until it is enabled again.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics2d/BodyLink2D.h"

namespace engine {

class World2D;

enum class BodyType2D { Dynamic, Kinematic, Static };
// Scene files write the type as "dynamic", "kinematic" or "static".
std::string ReadValue(const Json& j, BodyType2D& out, LoadContext&);

class Body2D : public Component {
public:
    static void Describe(ClassBuilder<Body2D>& c);

    // Scene-file fields; set them before the body enters the world, or use the
    // setters below once it has.
    BodyType2D bodyType = BodyType2D::Dynamic;
    float gravityScale = 1;
    // Continuous collision also against other moving bodies, for fast bodies (a
    // moving body never tunnels through a static one in any case).
    bool continuous = false;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool fixedRotation = false;

    void setBodyType(BodyType2D type);
    void setGravityScale(float scale);
    void setContinuous(bool on);
    // Metres per second; degrees per second about +Z.
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    // Newtons at the centre of mass for the next step; an impulse changes the velocity now.
    void addForce(Vec2 force);
    void addImpulse(Vec2 impulse);
    // Kilograms, from the shapes (0 before the body is in the world).
    float mass() const;
    // The body's origin in the world (the object's world x, y after the last step).
    Vec2 position() const;
    bool isAwake() const;
    // True while the body takes part in the world.
    bool inWorld() const;

protected:
    void onEnabled() override;
    void onDisabled() override;
    void onDestroy() override;

private:
    friend class World2D;
    BodyLink2D link_;
};

}  // namespace engine
