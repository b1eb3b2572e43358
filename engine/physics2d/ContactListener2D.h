#pragma once
// What a component implements to hear the 2D contacts of a shape of its object or
// of its object's body: begin, every later fixed step of the contact, end (and
// enter and exit for a trigger shape), after the world step. What each call
// receives, and when, is told in engine/physics2d/Contact2D.h. Only enabled
// components of active objects are called.
namespace engine {

struct Contact2D;

class ContactListener2D {
public:
    virtual ~ContactListener2D() = default;

protected:
    virtual void onContactBegin2D(const Contact2D&) {}
    virtual void onContactStay2D(const Contact2D&) {}
    virtual void onContactEnd2D(const Contact2D&) {}
    virtual void onTriggerEnter2D(const Contact2D&) {}
    virtual void onTriggerExit2D(const Contact2D&) {}

private:
    friend class World2D;
};

}  // namespace engine
