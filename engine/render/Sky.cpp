/*
 * Lists the sky's fields for scenes and finds the sky in force by asking the engine on each call,
 * with no pointer kept here between calls.
 */
#include "engine/render/Sky.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"

namespace engine {

Sky* Sky::Current(Engine& engine) { return engine.findComponent<Sky>(); }

void Sky::Describe(ClassBuilder<Sky>& c) {
    c.field("zenithColor", &Sky::zenithColor)
        .field("horizonColor", &Sky::horizonColor)
        .field("groundColor", &Sky::groundColor)
        .field("sunSize", &Sky::sunSize)
        .field("ambient", &Sky::ambient)
        .field("fogDensity", &Sky::fogDensity)
        .field("fogStart", &Sky::fogStart)
        .field("fogHeight", &Sky::fogHeight);
}

}  // namespace engine
