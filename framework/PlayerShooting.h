#pragma once
// The player's trigger: while the fire input is held (the mobile layer's "Shoot"
// button, a key, or a window's mouse button pressed outside the HUD), the character's
// Shooter fires from the character's chest along the camera's forward axis. Nothing
// fires while the character is dead, its input is locked, or its inventory shows no
// weapon (before the match starts the inventory is switched off).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "framework/InputBinding.h"

class Shooter;
class PlayerInput;

class PlayerShooting : public engine::Component {
public:
    InputBinding fireInput{"F", "RB", "Shoot"};
    bool mouseFires = true;  // a window's mouse button pressed outside the HUD fires
    float aimHeight = 1.5f;  // metres above the feet the shots leave from

    static void Describe(engine::ClassBuilder<PlayerShooting>& c);

    // Whether the trigger is held this frame.
    bool TriggerHeld();
    // Whether the character may shoot now (alive, input free, a weapon shown).
    bool CanShoot() const;

protected:
    void onFrame() override;

private:
    bool MouseTrigger();
};
