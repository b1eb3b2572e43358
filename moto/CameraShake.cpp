/*
 * Plays a short fading wobble on the camera's position. Knock filters by speed, Shake starts the
 * timer, and each frame swaps the old offset for a new one until the time runs out.
 */
#include "moto/CameraShake.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "moto/StoredSettings.h"

#include <algorithm>
#include <cmath>

namespace moto {

void CameraShake::Describe(engine::ClassBuilder<CameraShake>& c) {
    c.field("amplitude", &CameraShake::amplitude)
        .field("duration", &CameraShake::duration)
        .field("minSpeed", &CameraShake::minSpeed)
        .method("Shake", &CameraShake::Shake);
}

void CameraShake::Knock(engine::Engine& engine, float speed) {
    CameraShake* shake = engine.findComponent<CameraShake>();
    if (shake && speed > shake->minSpeed) shake->Shake();
}

void CameraShake::Shake() {
    if (!StoredSettings::Read(engine().prefs()).vibrate) return;
    // A knock during a shake restarts it at full strength instead of adding to it.
    left_ = duration;
    time_ = 0;
}

void CameraShake::onFrame() {
    if (left_ <= 0) return;
    const float dt = static_cast<float>(engine().time().deltaTime);
    time_ += dt;
    // The clamp ends the shake on exactly 0, so its last frame sets a zero offset and leaves no
    // displacement behind.
    left_ = std::max(0.0f, left_ - dt);
    // Two unrelated wobbles, so the camera does not just swing along a line.
    const float strength = duration > 0 ? amplitude * left_ / duration : 0;
    setOffset(engine::Vec3(std::sin(time_ * 47) * strength, std::cos(time_ * 39) * strength, 0));
}

void CameraShake::onDisabled() {
    setOffset(engine::Vec3(0));
    left_ = 0;
}

void CameraShake::setOffset(engine::Vec3 offset) {
    // Taking off the previous offset first keeps the wobble from adding up and preserves movement
    // made by other code.
    object().setPosition(object().position() - offset_ + offset);
    offset_ = offset;
}

}  // namespace moto
