/*
 * Gives the wheels one shared turn and skips those that are gone: speed 10 along direction (1, 0,
 * 0) turns each by 10 degrees a frame.
 */
#include "bike/WheelRotator.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneObject.h"

void WheelRotator::Describe(engine::ClassBuilder<WheelRotator>& c) {
    c.field("wheels", &WheelRotator::wheels).field("speed", &WheelRotator::speed).field("direction", &WheelRotator::direction);
}

void WheelRotator::onFrame() {
    const engine::Vec3 turn = direction * speed;
    for (auto& w : wheels)
        if (engine::SceneObject* o = w.get()) o->rotate(turn);
}
