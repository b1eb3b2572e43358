#include "engine/physics2d/Physics2D.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/physics2d/Body2D.h"
#include "engine/physics2d/Shape2D.h"
#include "engine/physics2d/World2D.h"

#include <algorithm>

namespace engine {

Physics2D::Physics2D(Engine& engine) : engine_(engine) {}

Physics2D::~Physics2D() = default;

World2D& Physics2D::world(Scene& scene) {
    for (auto& [s, w] : worlds_)
        if (s == &scene) return *w;
    worlds_.emplace_back(&scene, std::make_unique<World2D>(engine_, defaultGravity));
    return *worlds_.back().second;
}

void Physics2D::setGravity(Scene& scene, Vec2 g) { world(scene).box2d().SetGravity({g.x, g.y}); }

Vec2 Physics2D::gravity(Scene& scene) {
    const b2Vec2 g = world(scene).box2d().GetGravity();
    return {g.x, g.y};
}

void Physics2D::fixedStep(double dt) {
    // A contact call may load a scene and so unload a world, even the one stepping:
    // walk by index, and free unloaded worlds once no step runs in them.
    ++stepping_;
    for (size_t i = 0; i < worlds_.size(); ++i)
        worlds_[i].second->step(static_cast<float>(dt), velocityIterations, positionIterations);
    if (--stepping_ == 0) unloaded_.clear();
}

void Physics2D::sceneUnloaded(Scene& scene) {
    auto it = std::find_if(worlds_.begin(), worlds_.end(), [&](auto& p) { return p.first == &scene; });
    if (it == worlds_.end()) return;
    if (stepping_) unloaded_.push_back(std::move(it->second));
    worlds_.erase(it);
}

void RegisterPhysics2dClasses(ClassRegistry& classes) {
    classes.add<Body2D>("Body2D");
    classes.add<BoxShape2D>("BoxShape2D");
    classes.add<CircleShape2D>("CircleShape2D");
    classes.add<EdgeShape2D>("EdgeShape2D");
}

}  // namespace engine
