#pragma once
// The animation service: steps every running animator once per frame (after every
// onFrame) and keeps the controller files it has read. Reached with
// engine.service<Animators>(); animators use it themselves.
//
// Detail by what the camera shows: with a camera on an object tagged "MainCamera",
// an animator whose reach (Animator::reach) looks small on screen, or lies out of
// the camera's view, has its pose set only every 2nd or 4th frame; the frames are
// staggered across animators so that the work spreads evenly. Its states,
// parameters and events still run every frame, and a pose set is the one of its
// time, so that one coming near catches up on the frame it does. Without such a
// camera every animator sets its pose every frame.
#include "engine/animation/AnimatorController.h"
#include "engine/core/Handle.h"
#include "engine/core/Service.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Animator;
class ClassRegistry;
class Engine;

class Animators : public Service {
public:
    explicit Animators(Engine& engine) : engine_(engine) {}

    // The controller at `path` under assets/, read once; nullptr with `error` set
    // ("<path>: <place>: expected <what>") when the file does not load.
    std::shared_ptr<const AnimatorController> controller(const std::string& path, std::string& error);

    void add(Animator& a);
    void frameUpdate(double dt) override;

    // Where the detail steps: an animator whose reach is at least this share of half
    // the view's height at its distance sets its pose every frame, at least the
    // second share every 2nd frame, else every 4th.
    static constexpr float kEveryFrame = 0.25f;
    static constexpr float kEverySecondFrame = 0.1f;

private:
    Engine& engine_;
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
    std::vector<Handle<Animator>> animators_;
    uint32_t frame_ = 0;
    uint32_t nextSlot_ = 0;
};

// Registers Animator under that name.
void RegisterAnimationClasses(ClassRegistry& classes);

}  // namespace engine
