#pragma once
// The animation service: steps every running animator once per frame (after every
// onFrame) and keeps the controller files it has read. Reached with
// engine.service<Animators>(); animators use it themselves.
#include "engine/animation/AnimatorController.h"
#include "engine/core/Handle.h"
#include "engine/core/Service.h"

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

private:
    Engine& engine_;
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
    std::vector<Handle<Animator>> animators_;
};

// Registers Animator under that name.
void RegisterAnimationClasses(ClassRegistry& classes);

}  // namespace engine
