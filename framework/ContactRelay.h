#pragma once
// Hands the contact calls of its object to a handler elsewhere: a controller on a
// character hears the contacts of a body the character hangs from. Made at run
// time by the controller that listens; not part of scene files.
#include "engine/core/Component.h"
#include "engine/physics/ContactListener.h"

#include <functional>

namespace engine {
struct Contact;
}

class ContactRelay : public engine::Component, public engine::ContactListener {
public:
    // Called on the start of a contact and on every step while it lasts.
    std::function<void(const engine::Contact&)> onContact;
    std::function<void(const engine::Contact&)> onContactEnded;

protected:
    void onContactBegin(const engine::Contact& c) override {
        if (onContact) onContact(c);
    }
    void onContactStay(const engine::Contact& c) override {
        if (onContact) onContact(c);
    }
    void onContactEnd(const engine::Contact& c) override {
        if (onContactEnded) onContactEnded(c);
    }
};
