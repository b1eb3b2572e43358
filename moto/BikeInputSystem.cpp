/*
 * Produces the bike's commands for each frame, from the player's controls or from the bot.
 * onFirstFrame() settles tilt or buttons and sets up the bot; after that onFrame() replaces
 * `commands_` as a whole, so a released key or button leaves nothing behind. Switching
 * `botDriving` takes effect at the next onFrame().
 */
#include "moto/BikeInputSystem.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "moto/Motorbike.h"
#include "moto/StoredSettings.h"
#include "engine/prefs/Preferences.h"

#include <algorithm>
#include <cmath>

namespace moto {

void BikeInputSystem::Describe(engine::ClassBuilder<BikeInputSystem>& c) {
    c.field("controlsRoot", &BikeInputSystem::controlsRoot)
        .field("useTilt", &BikeInputSystem::useTilt)
        .field("steerButtons", &BikeInputSystem::steerButtons)
        .field("tiltSensitivity", &BikeInputSystem::tiltSensitivity)
        .field("tiltDeadZone", &BikeInputSystem::tiltDeadZone)
        .field("botDriving", &BikeInputSystem::botDriving)
        .field("botPassClose", &BikeInputSystem::botPassClose)
        .method("HandToBot", &BikeInputSystem::HandToBot)
        .method("TakeBack", &BikeInputSystem::TakeBack);
}

BikeInputSystem* BikeInputSystem::Find(engine::Engine& engine) { return engine.findComponent<BikeInputSystem>(); }

void BikeInputSystem::ShowControls(bool on) {
    if (auto* root = controlsRoot.get()) root->setActive(on);
}

void BikeInputSystem::onFirstFrame() {
    // Copied once: a later change to botPassClose does not reach the bot.
    bot.passClose = botPassClose;
    const engine::Preferences& prefs = engine().prefs();
    // Without a stored choice, useTilt keeps the value set on the component.
    if (prefs.hasKey(kTiltSteeringKey)) useTilt = StoredSettings::Read(prefs).tiltSteering;
    for (auto& b : steerButtons)
        if (engine::SceneObject* o = b.get()) o->setActive(!useTilt);
}

void BikeInputSystem::onFrame() { commands_ = botDriving ? readBot() : readPlayer(); }

BikeCommands BikeInputSystem::readPlayer() const {
    const engine::Input& in = engine().input();
    auto held = [&](const char* key1, const char* key2, const char* button) {
        return in.keyHeld(key1) || in.keyHeld(key2) || in.buttonHeld(button);
    };
    BikeCommands c;
    c.throttle = held("Up", "W", "Throttle") ? 1.0f : 0.0f;
    c.brake = held("Down", "S", "Brake") ? 1.0f : 0.0f;
    c.steer = (held("Right", "D", "Right") ? 1.0f : 0.0f) - (held("Left", "A", "Left") ? 1.0f : 0.0f);
    // Left and right held together cancel to 0, so the tilt steers then too.
    if (useTilt && c.steer == 0) {
        const float x = in.acceleration().x;
        // The dead zone is a threshold and is not subtracted: with the defaults 0.04 gives no
        // steer, 0.1 gives 0.25, and 0.4 or more gives full steer.
        if (std::fabs(x) > tiltDeadZone) c.steer = std::clamp(x * tiltSensitivity, -1.0f, 1.0f);
    }
    c.wheelie = in.keyHeld("Space") || in.buttonHeld("Wheelie");
    return c;
}

BikeCommands BikeInputSystem::readBot() {
    engine::SceneObject* player = engine().findWithTag("Player");
    Motorbike* bike = player ? player->get<Motorbike>() : nullptr;
    // Without a tagged player that has a Motorbike, all commands are zero.
    if (!bike) return {};
    std::vector<engine::Vec3> traffic;
    for (engine::SceneObject* car : engine().findAllWithTag("Traffic Car")) traffic.push_back(car->position());
    return bot.drive(player->position(), bike->currentSpeed, traffic);
}

}  // namespace moto
