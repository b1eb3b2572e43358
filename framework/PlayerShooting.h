#pragma once
// The player's trigger and aim. While the fire input is held (the mobile layer's
// "Shoot" button, a key, or a window's mouse button pressed outside the HUD), the
// character's Shooter fires where the crosshair points: the camera's ray through
// the middle of the picture finds what it meets first (the character's own body
// left out), and the shot goes from the muzzle to that point, turned by a random
// angle within the spread. Nothing fires while the character is dead, its input is
// locked, or its inventory shows no weapon (before the match starts the inventory is
// switched off).
//
// The spread (degrees off the aim a shot may go) widens while the character moves
// and with every shot, and closes again at rest; aiming (the "Scope" button or a
// key, pressed once to aim and again to stop) halves it and changes the camera to
// its aimState, which narrows the view. The reload input starts a reload of a
// magazine that is not full.
//
// On a touch screen a small aim assist slows the camera's turn while an enemy
// (tag "AI") is within aimAssistAngle of the crosshair; with a mouse there is none.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "framework/InputBinding.h"

#include <random>
#include <string>

class Shooter;
class PlayerInput;
class ThirdPersonCamera;

class PlayerShooting : public engine::Component {
public:
    InputBinding fireInput{"F", "RB", "Shoot"};
    InputBinding reloadInput{"R", "B", "Reload"};
    InputBinding aimInput{"Q", "LT", "Scope"};
    bool mouseFires = true;  // a window's mouse button pressed outside the HUD fires
    float aimHeight = 1.5f;  // metres above the feet the shots leave from without a muzzle
    std::string aimState = "Aim";  // the camera state while aiming
    // Spread, in degrees: at rest, added while moving, added per shot, at most, and
    // how fast it closes (degrees per second).
    float restSpread = 0.4f;
    float moveSpread = 2.5f;
    float shotSpread = 0.6f;
    float maxSpread = 5;
    float spreadRecovery = 6;
    float aimAssistAngle = 3;     // degrees around the crosshair
    float aimAssistFactor = 0.45f;  // of the usual turn speed over an enemy

    static void Describe(engine::ClassBuilder<PlayerShooting>& c);

    // Whether the trigger is held this frame.
    bool TriggerHeld();
    // Whether the character may shoot now (alive, input free, a weapon shown).
    bool CanShoot() const;
    // The point the crosshair is on: what the camera's ray meets within the gun's
    // reach, or the far end of that reach.
    engine::Vec3 AimPoint() const;
    // One pull of the trigger now, through the crosshair (see above), if the gun is
    // ready; true when a shot was fired. The bot shoots this way too.
    bool FireAtCrosshair();
    float spread() const { return spread_; }
    bool aiming() const { return aiming_; }
    void SetAiming(bool on);
    bool aimAssisting() const { return assisting_; }

protected:
    void onFrame() override;
    void onDisabled() override;

private:
    bool MouseTrigger();
    ThirdPersonCamera* Camera() const;
    void UpdateSpread(float dt);
    void UpdateAimAssist(ThirdPersonCamera& cam);
    engine::Vec3 Spread(engine::Vec3 direction);

    float spread_ = 0;
    bool aiming_ = false;
    bool assisting_ = false;
    int shotsSeen_ = 0;
    std::minstd_rand random_{777};
};
