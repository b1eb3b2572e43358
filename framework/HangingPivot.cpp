#include "framework/HangingPivot.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void SetPivotFree(engine::Rigidbody& pivot, bool free) {
    for (engine::Collider* c : pivot.object().getAll<engine::Collider>()) c->setEnabled(free);
    pivot.setKinematic(!free);
}
