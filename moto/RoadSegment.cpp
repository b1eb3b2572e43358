/*
 * Places a road segment and renews what stands on it. Props are made at creation and again at each
 * placing, while the segment object itself is reused.
 */
#include "moto/RoadSegment.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/scene/ResourceStore.h"
#include "moto/CheckpointTrigger.h"

namespace moto {

namespace {
constexpr const char* kPropsName = "Props";
}

void RoadSegment::Describe(engine::ClassBuilder<RoadSegment>& c) {
    c.field("length", &RoadSegment::length).field("props", &RoadSegment::props);
}

float RoadSegment::startZ() const { return object().position().z; }

void RoadSegment::onCreate() { makeProps(); }

void RoadSegment::makeProps() {
    if (props.empty()) return;
    if (engine::SceneObject* old = object().childNamed(kPropsName)) {
        // The old props give up their name first, so a lookup of "Props" cannot find them in place
        // of the new ones.
        old->setName("Props (old)");
        old->destroy();
    }
    if (engine::SceneObject* made = engine().resources().instantiate(props.path, &object()))
        made->setName(kPropsName);
}

void RoadSegment::PlaceAt(float z) {
    engine::Vec3 p = object().position();
    p.z = z;
    object().setPosition(p);
    makeProps();
    // Only direct children are searched, so a checkpoint nested deeper would not be armed.
    for (size_t i = 0; i < object().childCount(); ++i)
        if (auto* trigger = object().child(i)->get<CheckpointTrigger>()) trigger->Arm();
}

}  // namespace moto
