/*
 * Sequences the descent from the HUD side by watching the character's motor and raising requests
 * in the shared DataItem. onFrame runs the timer, handles the landing, requests the freefall and
 * swaps the buttons; onPhysicsStep watches the height and requests the parachute. The requests are
 * flags that vFreefallController and vParachuteController read and clear in their own updates,
 * while isFreefall_first and isParachute_first keep them from being raised twice.
 */
#include "match/vInputUIController.h"
#include "engine/core/ClassRegistry.h"

#include "app/DataItem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/core/SceneObject.h"
#include "match/SetObjectActive.h"
#include "framework/CharacterMotor.h"
#include "framework/InventoryManager.h"
#include "framework/MobileInput.h"
#include "framework/PlayerInput.h"

void vInputUIController::Describe(engine::ClassBuilder<vInputUIController>& c) {
    c.field("unarmed_btn", &vInputUIController::unarmed_btn)
        .field("shoot_btn", &vInputUIController::shoot_btn)
        .field("shoot_btn2", &vInputUIController::shoot_btn2)
        .field("crouch_btn", &vInputUIController::crouch_btn)
        .field("sprint_btn", &vInputUIController::sprint_btn)
        .field("jump_btn", &vInputUIController::jump_btn)
        .field("scope_btn", &vInputUIController::scope_btn)
        .field("lockon_btn", &vInputUIController::lockon_btn)
        .field("freefall_btn", &vInputUIController::freefall_btn)
        .field("parachute_btn", &vInputUIController::parachute_btn)
        .field("dropdown_btn", &vInputUIController::dropdown_btn)
        .field("action_btn", &vInputUIController::action_btn)
        .field("parachute_belt", &vInputUIController::parachute_belt)
        .field("vInvotory_object", &vInputUIController::vInvotory_object)
        .field("inventoryManager", &vInputUIController::inventoryManager);
}

void vInputUIController::onFirstFrame() {
    if (PlayerInput* input = object().getInParents<PlayerInput>()) tpInput_ = input->handle<PlayerInput>();
    // shoot_btn, freefall_btn, dropdown_btn and action_btn are not switched on again by this
    // class; the other six return with the ground set in onFrame.
    for (auto* b : {&shoot_btn, &unarmed_btn, &crouch_btn, &sprint_btn, &jump_btn, &freefall_btn, &dropdown_btn, &action_btn,
                    &scope_btn, &lockon_btn})
        SetObjectActive(*b, false);
    SetObjectActive(parachute_btn, true);
}

void vInputUIController::onFrame() {
    PlayerInput* input = tpInput_.get();
    CharacterMotor* motor = input ? input->motor() : nullptr;
    DataItem* match = DataItem::Instance.get();
    // The early return also skips the timer, so the half second before the freefall request counts
    // just the frames in which both motor and match state exist.
    if (!motor || !match) {
        reportErrorOncef("finds no {}; the descent is not sequenced",
                         !match ? "match state (DataItem)" : "player input controller with a motor among the parents");
        return;
    }
    timer += static_cast<float>(engine().time().deltaTime);

    if (!match->isGameStart && motor->groundDistance == 0) {
        match->isGameStart = true;
        match->checkCanFreefall = false;
        // A parachute request still pending at the landing has nothing left to open.
        match->checkCanParachute = false;
        if (InventoryManager* inventory = inventoryManager.get()) inventory->setEnabled(true);
        SetObjectActive(vInvotory_object, true);
        SetObjectActive(shoot_btn2, true);
        SetObjectActive(parachute_belt, false);
    }

    // Stands before the refresh below, which zeroes the timer. A first frame of 1.2 s passes both
    // tests; in the other order the request would wait another half second.
    if (timer > kFreefallRequestTime && isFreefall_first) {
        engine().log().info("落体时间");
        isFreefall_first = false;
        match->checkCanFreefall = true;
        MobileInput::SimulateButtonDown(engine(), "Cancel");
    }

    // The parachute button has done its work once the canopy is open.
    if (motor->isParachute) SetObjectActive(parachute_btn, false);

    if (!motor->isParachute && !motor->isFreefall && timer > kGroundRefreshPeriod) {
        timer = 0;
        SetObjectActive(freefall_btn, false);
        SetObjectActive(parachute_btn, false);
        for (auto* b : {&unarmed_btn, &crouch_btn, &sprint_btn, &jump_btn, &scope_btn, &lockon_btn}) SetObjectActive(*b, true);
        match->ShowDete();
    }

    // A scale of 0 hides the button without touching its active state, which the refresh above
    // keeps switching on. With no shoot button the scale stays 1.
    if (engine::SceneObject* unarmed = unarmed_btn.get()) {
        engine::SceneObject* shoot = shoot_btn.get();
        unarmed->setLocalScale(shoot && shoot->activeSelf() ? engine::Vec3(0) : engine::Vec3(1));
    }
}

void vInputUIController::onPhysicsStep() {
    PlayerInput* input = tpInput_.get();
    CharacterMotor* motor = input ? input->motor() : nullptr;
    DataItem* match = DataItem::Instance.get();
    if (!motor || !match) return;
    // A canopy opened by hand uses the request up: it is not made again after the landing.
    if (motor->isParachute) isParachute_first = false;
    // At 74.9 m the request goes out once. The flag then stays pending until the parachute can
    // open or the landing clears it.
    if (motor->groundDistance < kParachuteHeight && isParachute_first && !motor->isParachute) {
        engine().log().info("跳伞时间");
        isParachute_first = false;
        match->checkCanParachute = true;
        MobileInput::SimulateButtonDown(engine(), "Triggers");
    }
}
