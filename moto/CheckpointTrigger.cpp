/*
 * Handles the bike passing a checkpoint: gives time, advances the road index and later moves the
 * segment ahead. The first two happen at once inside PassedBy(), while the move waits in a routine
 * until the bike is well clear. A missing receiver or index holder is reported and skips its own
 * step only. `passed` blocks repeats until Arm() clears it.
 */
#include "moto/CheckpointTrigger.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "moto/RoadIndexHolder.h"
#include "moto/RoadSegment.h"

#include <algorithm>

namespace moto {

void CheckpointTrigger::Describe(engine::ClassBuilder<CheckpointTrigger>& c) {
    c.field("checkpointSeconds", &CheckpointTrigger::checkpointSeconds)
        .field("timeReceiver", &CheckpointTrigger::timeReceiver)
        .field("placeBehind", &CheckpointTrigger::placeBehind);
}

void CheckpointTrigger::onTriggerEnter(engine::Collider& other) { PassedBy(other.object()); }

void CheckpointTrigger::PassedBy(engine::SceneObject& rider) {
    if (passed || rider.tag() != "Player") return;
    // Set before the steps below, so another collider of the same bike entering the trigger does
    // nothing.
    passed = true;
    sendTime();
    advanceIndex();
    startRoutine(PlaceWhenBehind(rider.handle()));
}

void CheckpointTrigger::sendTime() {
    engine::SceneObject* receiver = timeReceiver.get();
    if (!receiver) {
        reportError(".timeReceiver is not set; no checkpoint time is given");
        return;
    }
    for (size_t i = 0; i < receiver->componentCount(); ++i) {
        engine::Component* c = receiver->component(i);
        // The receiver is matched by registered method name and int argument, not by class; the
        // first matching component gets the call and the search ends.
        const engine::MethodInfo* m = c->classInfo() ? c->classInfo()->method("CheckpointTime") : nullptr;
        if (m && m->arg == engine::ArgKindOf<int>) {
            m->call(*c, engine::Arg(checkpointSeconds));
            return;
        }
    }
    reportErrorf("finds no CheckpointTime(int) on {}; no checkpoint time is given", receiver->path());
}

void CheckpointTrigger::advanceIndex() {
    RoadIndexHolder* holder = engine().findComponent<RoadIndexHolder>();
    const size_t roads = engine().findComponents<RoadSegment>().size();
    if (!holder || roads == 0) {
        reportError("finds no road index holder or no road segments; the road index stays");
        return;
    }
    // With 5 segments the index goes 3, 4, then 0.
    holder->roadIndex = holder->roadIndex + 1 >= static_cast<int>(roads) ? 0 : holder->roadIndex + 1;
}

// The handle is tested each frame because the rider may be gone before the wait ends; the wait
// then stops and the segment is still placed.
engine::Routine CheckpointTrigger::PlaceWhenBehind(engine::Handle<engine::SceneObject> rider) {
    while (rider && rider->position().z < object().position().z + placeBehind) co_await engine::NextFrame{};
    RoadSegment* own = object().getInParents<RoadSegment>();
    const auto roads = engine().findComponents<RoadSegment>();
    if (!own || roads.empty()) co_return;
    const RoadSegment* farthest = *std::max_element(
        roads.begin(), roads.end(), [](const RoadSegment* a, const RoadSegment* b) { return a->startZ() < b->startZ(); });
    // A segment that is already the farthest stays where it is, rather than being placed after its
    // own end.
    if (farthest != own) own->PlaceAt(farthest->endZ());
}

}  // namespace moto
