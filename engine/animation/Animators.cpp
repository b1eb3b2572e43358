#include "engine/animation/Animators.h"

#include "engine/animation/Animator.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

std::shared_ptr<const AnimatorController> Animators::controller(const std::string& path, std::string& error) {
    if (auto it = controllers_.find(path); it != controllers_.end()) {
        error.clear();
        return it->second;
    }
    auto c = LoadAnimatorController(engine_.assetsDir() / path, path, error);
    // Only successful loads are stored, so a file that failed is read again on the next request.
    if (c) controllers_.emplace(path, c);
    return c;
}

void Animators::add(Animator& a) {
    a.detailSlot_ = nextSlot_++;
    animators_.push_back(a.handle<Animator>());
}

namespace {

// What the main camera sees, in its own space (looking along +Z).
struct View {
    Vec3 eye;
    Quat toView;  // world to view
    Vec2 half;    // the half width and height of the view at distance 1, or (orthographic) at all
    Vec2 slope;   // per side plane: how far a sphere's radius reaches across it
    bool orthographic = false;
};

std::optional<View> MainView(Engine& engine) {
    SceneObject* o = engine.findWithTag("MainCamera");
    const Camera* c = o ? o->get<Camera>() : nullptr;
    if (!c || !c->isActiveAndEnabled()) return std::nullopt;
    View v;
    v.eye = o->position();
    v.toView = glm::inverse(o->rotation());
    v.orthographic = c->orthographic;
    const float halfHeight = c->orthographic ? c->orthographicSize : std::tan(glm::radians(c->fieldOfView) * 0.5f);
    v.half = {halfHeight * c->aspect(), halfHeight};
    v.slope = c->orthographic ? Vec2(1) : Vec2(std::sqrt(1 + v.half.x * v.half.x), std::sqrt(1 + v.half.y * v.half.y));
    return v;
}

// Every how many frames a sphere of `reach` about `centre` needs its pose: by the
// share of half the view's height it spans, and 4 when it is out of the view.
int PoseEvery(const View& v, Vec3 centre, float reach) {
    const Vec3 p = v.toView * (centre - v.eye);
    const float depth = v.orthographic ? 1.0f : p.z;
    if (!v.orthographic && p.z < -reach) return 4;
    if (std::abs(p.x) - depth * v.half.x > reach * v.slope.x) return 4;
    if (std::abs(p.y) - depth * v.half.y > reach * v.slope.y) return 4;
    const float share = reach / (std::max(depth, 1e-3f) * v.half.y);
    return share >= Animators::kEveryFrame ? 1 : share >= Animators::kEverySecondFrame ? 2 : 4;
}

}  // namespace

void Animators::frameUpdate(double dt) {
    const std::optional<View> view = MainView(engine_);
    ++frame_;
    // Animators made during the walk start next frame; gone ones are dropped.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i].get();
        if (!a || !a->isActiveAndEnabled()) continue;
        a->poseEvery_ = view ? PoseEvery(*view, a->object().position(), a->reach()) : 1;
        a->update(static_cast<float>(dt), (frame_ + a->detailSlot_) % static_cast<uint32_t>(a->poseEvery_) == 0);
    }
    std::erase_if(animators_, [](const Handle<Animator>& h) { return !h; });
}

void RegisterAnimationClasses(ClassRegistry& classes) { classes.add<Animator>("Animator"); }

}  // namespace engine
