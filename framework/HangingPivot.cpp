/*
 * Switches a pivot body between resting and falling, and keeps its layer from colliding with the
 * character's.
 */
#include "framework/HangingPivot.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

void SetPivotFree(engine::Rigidbody& pivot, engine::SceneObject& character, bool free) {
    engine::SceneObject& p = pivot.object();
    // Parting a layer from itself would also stop every other pair of objects on it from
    // colliding, so this case is only logged.
    if (p.layer() == character.layer())
        p.engine().log().errorf("{} shares layer {} with {}: the pivot will push the character", p.path(), p.layer(),
                                character.path());
    else
        p.engine().service<engine::Physics>().worldOf(p).setLayersCollide(p.layer(), character.layer(), false);
    for (engine::Collider* c : p.getAll<engine::Collider>()) c->setEnabled(free);
    pivot.setKinematic(!free);
}
