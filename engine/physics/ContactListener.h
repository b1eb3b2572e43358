#pragma once
// What a component implements to hear the 3D physics of its object, called after a
// world step (engine/physics/ContactTracker.cpp):
//   onContact*  a solid contact of a collider of this object (or of the body on it)
//               began, lasts, or ended;
//   onTrigger*  a trigger volume and another collider began or ended overlapping;
//               once each per pair of colliders.
// Only enabled components of active objects are called.
namespace engine {

class Collider;
struct Contact;

class ContactListener {
public:
    virtual ~ContactListener() = default;

protected:
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactStay(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}
    virtual void onTriggerEnter(Collider& other) { (void)other; }
    virtual void onTriggerExit(Collider& other) { (void)other; }

private:
    friend class PhysicsCalls;
};

}  // namespace engine
