#pragma once
// A rigid body: makes its object (and the colliders on it and on descendants
// without a body of their own) move under the physics world. Dynamic bodies are
// moved by gravity, forces and contacts, and write their pose to the object after
// each step; kinematic bodies follow their object and push dynamic ones.
//
// Units: metres, kilograms, seconds; angular values in radians per second. The
// calls may be made at any time, also from contact calls; forces added before a
// step act during that one step only (add them every onPhysicsStep to keep pushing).
// A body on an inactive object, or a disabled body, is out of the world (its
// velocity is kept) until it is active again.
#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/json/JsonFwd.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

struct BodyRecord;
class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // m/s², over the next step, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // m/s, at once, whatever the mass
};

// Axes that the solver may not move or turn (world axes), as bits.
enum BodyConstraints : int {
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // ---- Settings (take effect at once) ----
    float mass() const { return mass_; }
    void setMass(float kg);  // below 0.001 kg reads as 0.001 (with a warning)
    // Linear and angular drag: each step the velocity is multiplied by 1 / (1 + drag × step).
    float drag() const { return drag_; }
    float angularDrag() const { return angularDrag_; }
    void setDrag(float d);
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    // Switches between kinematic and dynamic; the velocity is kept (zero when made
    // kinematic), and the body wakes.
    void setKinematic(bool on);
    // How many times setKinematic has been called, whether it changed anything or
    // not: a component that made the body kinematic tells by it whether someone has
    // since claimed the body (to hold it, say) or let it go.
    unsigned kinematicCalls() const { return kinematicCalls_; }
    int constraints() const { return constraints_; }
    void setConstraints(int bodyConstraints);
    // Continuous collision for fast bodies (a swept sphere inside the shapes).
    bool continuous() const { return continuous_; }
    void setContinuous(bool on);
    // The centre of mass in the object's local space. Unless set it is the centre of
    // the body's only collider, or the object's origin when it has several.
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    void resetCenterOfMass();

    // ---- Motion ----
    Vec3 velocity() const;
    void setVelocity(Vec3 v);  // ignored (with a warning) on a kinematic body
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    // Velocity of the body at a world point, including its turning.
    Vec3 pointVelocity(Vec3 worldPoint) const;
    // The centre of mass in world space.
    Vec3 worldCenterOfMass() const;

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);

    // ---- Sleeping ----
    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // True while the body is in a physics world.
    bool inWorld() const;

    static void Describe(ClassBuilder<Rigidbody>& c);

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    // Re-applies every setting to the Bullet body (after a change of kind or shape).
    void applySettings();
    std::unique_ptr<BodyRecord> rec_;  // made when first enabled
    std::vector<Collider*> triggers_;  // trigger colliders moving with the body
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool continuous_ = false;
    int constraints_ = 0;
    unsigned kinematicCalls_ = 0;
    // A centre of mass a scene file may give (absent: automatic).
    struct OptionalPoint {
        std::optional<Vec3> value;
    };
    friend std::string ReadValue(const Json& j, OptionalPoint& out, LoadContext& ctx);
    OptionalPoint centerOfMass_;
    // Kept while out of the world, so that a body that comes back goes on moving.
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};
};

}  // namespace engine
