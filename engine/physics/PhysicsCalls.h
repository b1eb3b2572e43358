#pragma once
// Calls of the contact and trigger hooks of an object's components that are
// contact listeners (private to engine/physics). Only enabled components of active
// objects are called; the object's component list may grow during the calls.
#include "engine/core/SceneObject.h"
#include "engine/physics/Contact.h"
#include "engine/physics/ContactListener.h"

namespace engine {

enum class ContactPhase { Begin, Stay, End };

class PhysicsCalls {
public:
    static void contact(SceneObject& o, ContactPhase phase, const Contact& c) {
        for (size_t i = 0; i < o.componentCount(); ++i) {
            Component* comp = o.component(i);
            auto* l = comp->listener<ContactListener>();
            if (!l || !comp->isActiveAndEnabled()) continue;
            switch (phase) {
                case ContactPhase::Begin: l->onContactBegin(c); break;
                case ContactPhase::Stay: l->onContactStay(c); break;
                case ContactPhase::End: l->onContactEnd(c); break;
            }
        }
    }
    static void trigger(SceneObject& o, bool enter, Collider& other) {
        for (size_t i = 0; i < o.componentCount(); ++i) {
            Component* comp = o.component(i);
            auto* l = comp->listener<ContactListener>();
            if (!l || !comp->isActiveAndEnabled()) continue;
            if (enter)
                l->onTriggerEnter(other);
            else
                l->onTriggerExit(other);
        }
    }
};

}  // namespace engine
