#pragma once
// The input system of the motorbike run: turns keys, the phone's tilt and the
// on-screen buttons into this frame's commands for the bike, or lets the bot ride.
//
//   throttle  keys Up or W, virtual button "Throttle"
//   brake     keys Down or S, virtual button "Brake"
//   steer     keys Left/A and Right/D, virtual buttons "Left" and "Right", or the
//             tilt (the acceleration's X) when `useTilt` is on
//   wheelie   key Space, virtual button "Wheelie"
// The on-screen buttons (HoldButton) sit under `controlsRoot`, which the crash
// routine hides and shows.
//
// Tilt or buttons: the settings screen's choice ("TiltSteering", read when the run
// starts) sets `useTilt` when it has been stored; with tilt on, the steering buttons
// of `steerButtons` are hidden (the keys still steer).
#include "engine/core/Component.h"
#include "moto/BikeBot.h"
#include "moto/BikeCommands.h"

#include <vector>

namespace moto {

class BikeInputSystem : public engine::Component {
public:
    engine::Handle<engine::SceneObject> controlsRoot;
    bool useTilt = false;
    std::vector<engine::Handle<engine::SceneObject>> steerButtons;
    float tiltSensitivity = 2.5f;  // steer per unit of sideways acceleration
    float tiltDeadZone = 0.05f;
    bool botDriving = false;
    float botPassClose = 0;  // the bot's `passClose`, given to it at the first frame
    BikeBot bot;

    // This frame's commands (read by the bike in its physics steps).
    const BikeCommands& commands() const { return commands_; }

    // The bot rides from the next frame on; TakeBack gives the bike back to the player.
    void HandToBot() { botDriving = true; }
    void TakeBack() { botDriving = false; }
    void ShowControls(bool on);

    // The scene's input system, or nullptr.
    static BikeInputSystem* Find(engine::Engine& engine);
    static void Describe(engine::ClassBuilder<BikeInputSystem>& c);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    BikeCommands readPlayer() const;
    BikeCommands readBot();
    BikeCommands commands_;
};

}  // namespace moto
