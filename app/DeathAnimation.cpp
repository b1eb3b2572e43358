/*
 * Registers the animator handle as a field under its own name.
 */
#include "app/DeathAnimation.h"

#include "engine/core/ClassRegistry.h"

void DeathAnimation::Describe(engine::ClassBuilder<DeathAnimation>& c) {
    c.field("animator", &DeathAnimation::animator);
}
