#pragma once
// The 2D physics service: one world per scene that has 2D bodies or shapes, made on
// first use and gone with its scene, each stepped once per fixed step (then the
// contact calls). Reached with engine.service<Physics2D>(); components use it
// themselves. See Body2D.h, Shape2D.h and Contact2D.h.
#include "engine/core/Math.h"
#include "engine/core/Service.h"

#include <memory>
#include <utility>
#include <vector>

namespace engine {

class ClassRegistry;
class Engine;
class World2D;

class Physics2D : public Service {
public:
    explicit Physics2D(Engine& engine);
    ~Physics2D() override;

    // The gravity of worlds made from now on, metres per second squared.
    Vec2 defaultGravity{0, -9.81f};
    // Solver passes per step: more are stiffer and slower.
    int velocityIterations = 8;
    int positionIterations = 3;

    void setGravity(Scene& scene, Vec2 gravity);
    Vec2 gravity(Scene& scene);
    // The world of `scene`, made on first use.
    World2D& world(Scene& scene);
    size_t worldCount() const { return worlds_.size(); }

    void fixedStep(double dt) override;
    void sceneUnloaded(Scene& scene) override;

private:
    Engine& engine_;
    // In the order made, so that steps and calls run in the same order every run.
    std::vector<std::pair<const Scene*, std::unique_ptr<World2D>>> worlds_;
    std::vector<std::unique_ptr<World2D>> unloaded_;
    int stepping_ = 0;
};

// Registers Body2D, BoxShape2D, CircleShape2D and EdgeShape2D under those names.
void RegisterPhysics2dClasses(ClassRegistry& classes);

}  // namespace engine
