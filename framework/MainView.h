#pragma once
// The camera the player looks through (engine::Camera::Main), found once and kept
// while it lives: the sounds heard from it and the HUD's aim read it often, and
// looking it up walks every component of the scene.
#include "engine/core/Handle.h"
#include "engine/core/Service.h"

namespace engine {
class Camera;
class Engine;
}  // namespace engine

class MainView : public engine::Service {
public:
    explicit MainView(engine::Engine& engine) : engine_(engine) {}

    // The main camera, or nullptr when the scene has none (looked for again at
    // most once a frame while none tagged "MainCamera" is found).
    engine::Camera* camera();

private:
    engine::Engine& engine_;
    engine::Handle<engine::Camera> camera_;
    long long lookedAtFrame_ = -1;
};
