#pragma once
// The checkpoint at the end of a road segment (a trigger volume on a child of the
// segment). When the bike (tagged "Player") passes it:
//   1. the receiver's "CheckpointTime" is called with `checkpointSeconds` (the run
//      manager sets its countdown to that);
//   2. the road index holder's `roadIndex` goes up by one, back to 0 after the last
//      segment (segments counted in scene order);
//   3. once the bike is `placeBehind` metres past, this checkpoint's segment is placed
//      after the farthest one, so that the road never ends.
// A checkpoint counts once per placing of its segment.
#include "engine/core/Component.h"
#include "engine/physics/ContactListener.h"
#include "engine/core/Routine.h"

namespace moto {

class CheckpointTrigger : public engine::Component, public engine::ContactListener {
public:
    int checkpointSeconds = 20;
    engine::Handle<engine::SceneObject> timeReceiver;  // has a component offering CheckpointTime(int)
    float placeBehind = 30;
    bool passed = false;

    // The bike passed (called from the trigger's contact with a "Player" collider).
    void PassedBy(engine::SceneObject& rider);
    // Counts again (its segment was placed ahead).
    void Arm() { passed = false; }

    static void Describe(engine::ClassBuilder<CheckpointTrigger>& c);

protected:
    void onTriggerEnter(engine::Collider& other) override;

private:
    void sendTime();
    void advanceIndex();
    engine::Routine PlaceWhenBehind(engine::Handle<engine::SceneObject> rider);
};

}  // namespace moto
