#pragma once
// Holds the animator of a death animation for the scene; it has no behaviour.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class DeathAnimation : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<DeathAnimation>& c);
    // The object whose animator plays the animation (set in the scene).
    engine::Handle<engine::SceneObject> animator;
};
