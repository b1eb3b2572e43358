#pragma once
// The player's HUD controller for the descent, under the player character: 0.5 s
// after the jump it requests the freefall (and presses "Cancel"), below 75 m it
// requests the parachute (and presses "Triggers"), and when the character first
// stands on the ground it starts the match. It switches the on-screen buttons from
// the descent set to the ground set once a second on the ground, and collapses the
// unarmed button while the shoot button is shown.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class SceneObject;
}
class InventoryManager;
class PlayerInput;

class vInputUIController : public engine::Component {
public:
    static constexpr float kFreefallRequestTime = 0.5f;  // seconds after the start
    static constexpr float kGroundRefreshPeriod = 1;     // seconds
    static constexpr float kParachuteHeight = 75;        // metres above the ground

    engine::Handle<engine::SceneObject> unarmed_btn;
    engine::Handle<engine::SceneObject> shoot_btn;
    engine::Handle<engine::SceneObject> shoot_btn2;
    engine::Handle<engine::SceneObject> crouch_btn;
    engine::Handle<engine::SceneObject> sprint_btn;
    engine::Handle<engine::SceneObject> jump_btn;
    engine::Handle<engine::SceneObject> scope_btn;
    engine::Handle<engine::SceneObject> lockon_btn;
    engine::Handle<engine::SceneObject> freefall_btn;
    engine::Handle<engine::SceneObject> parachute_btn;
    engine::Handle<engine::SceneObject> dropdown_btn;
    engine::Handle<engine::SceneObject> action_btn;
    engine::Handle<engine::SceneObject> parachute_belt;
    engine::Handle<engine::SceneObject> vInvotory_object;
    engine::Handle<InventoryManager> inventoryManager;
    bool isParachute_first = true;
    bool isFreefall_first = true;
    float timer = 0;

    static void Describe(engine::ClassBuilder<vInputUIController>& c);

    PlayerInput* tpInput() const { return tpInput_.get(); }

protected:
    void onFirstFrame() override;
    void onFrame() override;
    void onPhysicsStep() override;

private:
    engine::Handle<PlayerInput> tpInput_;
};
