/*
 * Puts a weapon model into the character's hand once, on the first frame, and points the
 * character's Shooter at the model's muzzle. Each step needs the one before: the grip, then the
 * model, then its muzzle.
 */
#include "framework/HeldWeapon.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/Check.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ResourceStore.h"
#include "framework/Shooter.h"

void HeldWeapon::Describe(engine::ClassBuilder<HeldWeapon>& c) {
    c.field("hand", &HeldWeapon::hand)
        .field("model", &HeldWeapon::model)
        .field("position", &HeldWeapon::position)
        .field("euler", &HeldWeapon::euler);
}

void HeldWeapon::onFirstFrame() {
    engine::SceneObject* grip = hand.empty() ? nullptr : object().findPath(hand);
    CHECK_OR_RETURN(grip, ".hand \"{}\" is no object under the character; it holds no weapon", hand);
    CHECK_OR_RETURN(!model.empty(), ".model is not set; the character holds no weapon");
    engine::SceneObject* m = engine().resources().instantiate(model, grip);
    CHECK_OR_RETURN(m, ".model \"{}\" does not load; the character holds no weapon", model);
    // Local values, so the offset is relative to the grip and the weapon follows the hand.
    m->setLocalPosition(position);
    m->setLocalEuler(euler);
    held_ = m->handle();
    engine::SceneObject* muzzle = m->findPath(kMuzzleName);
    if (!muzzle) {
        // Only the muzzle is missing here: the weapon stays in the hand and the Shooter's muzzle
        // is left as it was.
        reportErrorf(": the model \"{}\" has no \"{}\"; the muzzle flash shows ahead of the shot", model, kMuzzleName);
        return;
    }
    if (Shooter* gun = object().get<Shooter>()) gun->muzzle = muzzle->handle();
}
