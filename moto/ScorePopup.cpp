/*
 * Moves a score upwards and removes it when its time is over. The step is scaled by the frame's
 * time, so the height does not depend on the frame rate: 3 m/s for 1 s rises about 3 metres.
 */
#include "moto/ScorePopup.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"

namespace moto {

void WorldText::Describe(engine::ClassBuilder<WorldText>& c) {
    c.field("text", &WorldText::text).field("color", &WorldText::color).field("size", &WorldText::size);
}

void ScorePopup::Describe(engine::ClassBuilder<ScorePopup>& c) {
    c.field("riseSpeed", &ScorePopup::riseSpeed).field("lifetime", &ScorePopup::lifetime);
}

void ScorePopup::onFrame() {
    const double dt = engine().time().deltaTime;
    age_ += dt;
    object().setPosition(object().position() + engine::Vec3(0, riseSpeed * static_cast<float>(dt), 0));
    if (age_ >= lifetime) object().destroy();
}

}  // namespace moto
