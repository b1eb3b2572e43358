/*
 * Caches loaded controllers by path and steps the active animators each frame. Animators are held
 * by handle, so one that is gone reads as null during the walk and is swept out after it.
 */
#include "engine/animation/Animators.h"

#include "engine/animation/Animator.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"

#include <algorithm>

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

void Animators::add(Animator& a) { animators_.push_back(a.handle<Animator>()); }

void Animators::frameUpdate(double dt) {
    // Animators made during the walk start next frame; gone ones are dropped.
    const size_t n = animators_.size();
    // Walking by index stays valid if an update adds an animator and the vector reallocates.
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i].get(); a && a->isActiveAndEnabled()) a->update(static_cast<float>(dt));
    std::erase_if(animators_, [](const Handle<Animator>& h) { return !h; });
}

void RegisterAnimationClasses(ClassRegistry& classes) { classes.add<Animator>("Animator"); }

}  // namespace engine
