/*
 * Checks the trigger and the character's state each frame, then hands Shooter::Fire an origin and
 * a direction. No firing rate is kept here: Fire refuses calls that come too early, so calling it
 * on every held frame gives repeated fire at the weapon's own pace.
 */
#include "framework/PlayerShooting.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerRouter.h"
#include "framework/CharacterMotor.h"
#include "framework/InventoryManager.h"
#include "framework/PlayerInput.h"
#include "framework/Shooter.h"
#include "framework/ThirdPersonCamera.h"

void PlayerShooting::Describe(engine::ClassBuilder<PlayerShooting>& c) {
    c.field("fireInput", &PlayerShooting::fireInput)
        .field("mouseFires", &PlayerShooting::mouseFires)
        .field("aimHeight", &PlayerShooting::aimHeight);
}

bool PlayerShooting::MouseTrigger() {
    // A touch raises the mouse button too; only a real mouse outside the HUD fires.
    // A click pressed and released within one frame is down but never held.
    engine::Input& in = engine().input();
    if (!mouseFires || !(in.mouseHeld() || in.mouseDown()) || in.touchCount() > 0) return false;
    return engine().pointers().hitTest(in.mousePosition()) == nullptr;
}

bool PlayerShooting::TriggerHeld() { return fireInput.GetButton(engine()) || MouseTrigger(); }

// PlayerInput is optional, and without one the input counts as unlocked; a missing motor or
// inventory forbids shooting.
bool PlayerShooting::CanShoot() const {
    const CharacterMotor* m = object().get<CharacterMotor>();
    const PlayerInput* p = object().get<PlayerInput>();
    const InventoryManager* inv = object().get<InventoryManager>();
    const engine::SceneObject* weapon = inv ? inv->equipped() : nullptr;
    return m && !m->isDead && (!p || !p->lockInput) && inv && inv->isActiveAndEnabled() && weapon &&
           weapon->activeInTree();
}

void PlayerShooting::onFrame() {
    if (!TriggerHeld() || !CanShoot()) return;
    Shooter* gun = object().get<Shooter>();
    if (!gun) return;
    engine::Vec3 aim = object().forward();
    const PlayerInput* p = object().get<PlayerInput>();
    // The camera's forward includes its pitch, so shots can go up or down. Without a PlayerInput
    // or a camera, the character's own forward is used.
    if (const ThirdPersonCamera* cam = p ? p->camera() : nullptr) aim = cam->object().forward();
    // Only the direction comes from the camera; the ray starts at the character, so it runs
    // parallel to the camera's axis. At (2, 0, 5) with aimHeight 1.5 it starts at (2, 1.5, 5).
    gun->Fire(object().position() + engine::Vec3(0, aimHeight, 0), aim);
}
