#pragma once
// A runtime service that takes part in the frame: the 3D and 2D physics worlds, the
// animators, the sound players. A service is made by the engine on first use
// (Engine::service<T>()), lives until the engine goes (after every scene), and is
// called at fixed points of the frame, in the order the services were made.
namespace engine {

class Scene;

class Service {
public:
    virtual ~Service() = default;
    // Phase 3, once per fixed step of `dt` seconds of game time, after every
    // component's onPhysicsStep: the world step, then contact calls.
    virtual void fixedStep(double dt) { (void)dt; }
    // Phase 4, after every component's onFrame, with the game time of the frame.
    virtual void frameUpdate(double dt) { (void)dt; }
    // A scene was unloaded: its objects read as destroyed; drop what belongs to it.
    virtual void sceneUnloaded(Scene& scene) { (void)scene; }
};

}  // namespace engine
