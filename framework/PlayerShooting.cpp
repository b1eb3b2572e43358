/*
 * Decides each frame whether the player's gun fires, and where to. The spread and the aim assist
 * are updated first, then the state of the character is checked, and then the aim, reload and fire
 * inputs are read in that order. A shot takes the crosshair's target, turns it into a direction
 * from the muzzle or the chest, bends it by the current spread and hands it to the Shooter, which
 * keeps the rate of fire and the rounds. The spread learns of shots by comparing the Shooter's
 * counter with the last value it saw.
 */
#include "framework/PlayerShooting.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/PointerRouter.h"
#include "framework/CharacterMotor.h"
#include "framework/InventoryManager.h"
#include "framework/PlayerInput.h"
#include "framework/Shooter.h"
#include "framework/ThirdPersonCamera.h"

#include <algorithm>
#include <cmath>

void PlayerShooting::Describe(engine::ClassBuilder<PlayerShooting>& c) {
    c.field("fireInput", &PlayerShooting::fireInput)
        .field("reloadInput", &PlayerShooting::reloadInput)
        .field("aimInput", &PlayerShooting::aimInput)
        .field("mouseFires", &PlayerShooting::mouseFires)
        .field("aimHeight", &PlayerShooting::aimHeight)
        .field("aimState", &PlayerShooting::aimState)
        .field("restSpread", &PlayerShooting::restSpread)
        .field("moveSpread", &PlayerShooting::moveSpread)
        .field("shotSpread", &PlayerShooting::shotSpread)
        .field("maxSpread", &PlayerShooting::maxSpread)
        .field("spreadRecovery", &PlayerShooting::spreadRecovery)
        .field("aimAssistAngle", &PlayerShooting::aimAssistAngle)
        .field("aimAssistFactor", &PlayerShooting::aimAssistFactor);
}

bool PlayerShooting::MouseTrigger() {
    // A touch raises the mouse button too; only a real mouse outside the HUD fires.
    // A click pressed and released within one frame is down but never held.
    engine::Input& in = engine().input();
    if (!mouseFires || !(in.mouseHeld() || in.mouseDown()) || in.touchCount() > 0) return false;
    return engine().pointers().hitTest(in.mousePosition()) == nullptr;
}

bool PlayerShooting::TriggerHeld() { return fireInput.GetButton(engine()) || MouseTrigger(); }

// A missing PlayerInput does not prevent shooting, as there is then no lock to respect; a missing
// motor or inventory does.
bool PlayerShooting::CanShoot() const {
    const CharacterMotor* m = object().get<CharacterMotor>();
    const PlayerInput* p = object().get<PlayerInput>();
    const InventoryManager* inv = object().get<InventoryManager>();
    const engine::SceneObject* weapon = inv ? inv->equipped() : nullptr;
    return m && !m->isDead && (!p || !p->lockInput) && inv && inv->isActiveAndEnabled() && weapon &&
           weapon->activeInTree();
}

ThirdPersonCamera* PlayerShooting::Camera() const {
    const PlayerInput* p = object().get<PlayerInput>();
    return p ? p->camera() : nullptr;
}

engine::Vec3 PlayerShooting::AimPoint() const {
    const Shooter* gun = object().get<Shooter>();
    const float reach = gun ? gun->Range() : 0;
    const ThirdPersonCamera* cam = Camera();
    // With no camera the aim is level with the chest, straight ahead of the character, at the
    // gun's full range.
    if (!cam) return object().position() + engine::Vec3(0, aimHeight, 0) + object().forward() * reach;
    const engine::Vec3 from = cam->object().position();
    const engine::Vec3 dir = cam->object().forward();
    // The camera sits behind the character: its ray reaches as far past the
    // character as the gun does.
    const float length = reach + glm::distance(from, object().position());
    engine::QueryFilter filter;
    filter.skip = object().get<engine::Rigidbody>();
    for (const engine::RaycastHit& h : engine().service<engine::Physics>().worldOf(object()).raycastAll(from, dir, length, filter)) {
        engine::SceneObject* o = h.object();
        // The filter leaves out one rigidbody; colliders on the character's children can still be
        // met, so they are passed over here. The first hit left is taken as the nearest, which
        // relies on the hits coming in order of distance.
        if (!o || o == &object() || o->isDescendantOf(&object())) continue;
        return h.point;
    }
    // Nothing was met: with a range of 100 and the camera 4 from the character, the point lies 104
    // along the ray.
    return from + dir * length;
}

void PlayerShooting::SetAiming(bool on) {
    // onFrame() asks for false in every frame in which shooting is not possible; without this test
    // each of those calls would set the camera's state again.
    if (on == aiming_) return;
    aiming_ = on;
    if (ThirdPersonCamera* cam = Camera()) cam->ChangeState(on ? aimState : cam->defaultState, true);
}

void PlayerShooting::UpdateSpread(float dt) {
    const CharacterMotor* m = object().get<CharacterMotor>();
    const bool moving = m && glm::length(m->input) > 0.1f;
    // With the default values a moving character rests at 0.4 + 2.5 = 2.9 degrees, or 1.45 while
    // aiming.
    float rest = restSpread + (moving ? moveSpread : 0);
    const float factor = aiming_ ? 0.5f : 1.0f;
    rest *= factor;
    // Counting the difference catches shots fired by any caller, and several between two updates:
    // two shots add 1.2 degrees by default, 0.6 while aiming.
    if (const Shooter* gun = object().get<Shooter>(); gun && gun->shotsFired() != shotsSeen_) {
        spread_ += shotSpread * factor * static_cast<float>(gun->shotsFired() - shotsSeen_);
        shotsSeen_ = gun->shotsFired();
    }
    // The cap comes before the floor below, so a resting spread set above the cap still holds. As
    // the cap is halved too, starting to aim cuts a spread of 5 to 2.5 at once.
    spread_ = std::min(spread_, maxSpread * factor);
    // Opens at once to the moving spread, closes at the recovery rate.
    if (spread_ < rest) spread_ = rest;
    else spread_ = std::max(rest, spread_ - spreadRecovery * dt);
}

void PlayerShooting::UpdateAimAssist(ThirdPersonCamera& cam) {
    assisting_ = false;
    if (engine().input().touchCount() > 0) {
        const engine::Vec3 from = cam.object().position();
        const engine::Vec3 dir = cam.object().forward();
        const float cosLimit = std::cos(glm::radians(aimAssistAngle));
        const Shooter* gun = object().get<Shooter>();
        const float reach = gun ? gun->Range() : 0;
        for (engine::SceneObject* o : engine().findAllWithTag("AI")) {
            const CharacterMotor* m = o->get<CharacterMotor>();
            if (!m || m->isDead) continue;
            const engine::Vec3 to = o->position() + engine::Vec3(0, 1.1f, 0) - from;
            const float d = glm::length(to);
            // Comparing cosines avoids an arc cosine: 3 degrees gives about 0.9986, and a larger
            // dot product means a smaller angle. The lower bound on d keeps the division from
            // meeting zero.
            if (d > 1e-3f && d < reach && glm::dot(to / d, dir) >= cosLimit) {
                assisting_ = true;
                break;
            }
        }
    }
    // Written on every call, so the camera returns to full speed as soon as no enemy qualifies or
    // the touch ends.
    cam.turnScale = assisting_ ? aimAssistFactor : 1.0f;
}

engine::Vec3 PlayerShooting::Spread(engine::Vec3 direction) {
    // A uniform point on the disc of the spread's cone.
    direction = glm::normalize(direction);
    std::uniform_real_distribution<float> unit(0, 1);
    // The square root makes the points even over the disc's area: a draw of 0.25 lands at half the
    // radius, and the inner half of the radius holds a quarter of the area. Without it shots would
    // crowd the centre.
    const float angle = glm::radians(spread_) * std::sqrt(unit(random_));
    const float turn = 6.2831853f * unit(random_);
    engine::Vec3 side = glm::cross(direction, engine::Vec3(0, 1, 0));
    // Looking straight up or down makes the cross product vanish, and normalising it would give no
    // valid axis.
    if (glm::length(side) < 1e-4f) side = engine::Vec3(1, 0, 0);
    side = glm::normalize(side);
    const engine::Vec3 axis = glm::angleAxis(turn, direction) * side;
    return glm::angleAxis(angle, axis) * direction;
}

void PlayerShooting::onFrame() {
    // Runs before the shot and even when shooting is not possible, so the spread goes on closing;
    // a shot fired below widens it from the next frame.
    UpdateSpread(static_cast<float>(engine().time().deltaTime));
    ThirdPersonCamera* cam = Camera();
    const bool can = CanShoot();
    if (cam) UpdateAimAssist(*cam);
    if (!can) {
        SetAiming(false);
        return;
    }
    if (aimInput.GetButtonDown(engine())) SetAiming(!aiming_);
    Shooter* gun = object().get<Shooter>();
    if (!gun) return;
    if (reloadInput.GetButtonDown(engine())) gun->Reload();
    if (TriggerHeld()) FireAtCrosshair();
}

// Tests the gun but not CanShoot(), so a caller other than onFrame() has to ask that itself.
bool PlayerShooting::FireAtCrosshair() {
    Shooter* gun = object().get<Shooter>();
    if (!gun || !gun->Ready()) return false;
    const engine::Vec3 chest = object().position() + engine::Vec3(0, aimHeight, 0);
    engine::Vec3 origin = gun->MuzzlePoint(chest);
    const engine::Vec3 target = AimPoint();
    engine::Vec3 aim = target - origin;
    // A point at or behind the muzzle (an enemy at arm's length, something beside
    // the character) is aimed at from the chest; one behind that too gives no
    // direction, and the shot goes along the camera's view.
    const ThirdPersonCamera* cam = Camera();
    const engine::Vec3 view = cam ? cam->object().forward() : object().forward();
    // The aim is not normalised yet, so 0.5 is a distance along the view, not a cosine: a target 3
    // to the side and 0.2 ahead counts as too close.
    if (glm::dot(aim, view) < 0.5f) {
        origin = chest;
        aim = target - chest;
        if (glm::dot(aim, view) < 0.5f) aim = view;
    }
    return gun->Fire(origin, Spread(aim));
}

void PlayerShooting::onDisabled() {
    SetAiming(false);
    // No frame follows to restore the turn speed, so a slowdown left by the aim assist is undone
    // here.
    if (ThirdPersonCamera* cam = Camera()) cam->turnScale = 1;
}
