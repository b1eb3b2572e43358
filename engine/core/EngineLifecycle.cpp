// The lifecycle of components as the engine runs it: the lists of components that
// get per-frame calls and first-frame calls, and destruction, queued during a frame
// and done at its end. Part of the core, which calls it from scene objects and
// components.
#include "engine/core/Engine.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace engine {

void Engine::componentActivated(Component& c) {
    if (c.destroyed_) return;
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
        if (!c.object_->activeInTree() || c.destroyed_) return;
    }
    if (!c.enabled_ || c.running_) return;
    c.running_ = true;
    if (!c.frameIdle_) {
        c.frameSlot_ = static_cast<int>(frameCalls_.size());
        frameCalls_.push_back(&c);
    }
    if (!c.stepIdle_) {
        c.stepSlot_ = static_cast<int>(stepCalls_.size());
        stepCalls_.push_back(&c);
    }
    c.onEnabled();
    if (!c.started_ && c.running_) {
        c.firstFrameSlot_ = static_cast<int>(firstFrame_.size());
        firstFrame_.push_back(&c);
    }
}

void Engine::leaveCallList(std::vector<Component*>& list, int& slot) {
    if (slot < 0) return;
    list[static_cast<size_t>(slot)] = nullptr;
    ++callHoles_;
    slot = -1;
}

bool Engine::leaveRunLists(Component& c) {
    if (!c.running_) return false;
    c.running_ = false;
    leaveCallList(frameCalls_, c.frameSlot_);
    leaveCallList(stepCalls_, c.stepSlot_);
    // By its place, not by a search: a scene of n objects unloaded before its first
    // frame would search n times. While the first-frame walk runs, the list is a new
    // one and the place may be another component's; the walk checks running_ itself.
    const auto slot = static_cast<size_t>(c.firstFrameSlot_);
    if (c.firstFrameSlot_ >= 0 && slot < firstFrame_.size() && firstFrame_[slot] == &c) firstFrame_[slot] = nullptr;
    c.firstFrameSlot_ = -1;
    return true;
}

void Engine::componentDeactivated(Component& c) {
    if (leaveRunLists(c)) c.onDisabled();
    // Routines and delayed calls end with the object's activity, not the component's.
    if (!c.object_->activeInTree()) scheduler_.stopOwnedBy(&c);
}

void Engine::queueDestroy(SceneObject& o) {
    if (o.destroyed_ || o.destroyQueued_) return;
    o.destroyQueued_ = true;
    destroyObjects_.push_back(o.handle());
}

void Engine::queueDestroy(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    destroyComponents_.push_back(c.handle());
}

// onDestroy once, for a component whose onCreate ran; a hook that destroys an
// ancestor meanwhile must not tell it twice.
void Engine::notifyDestroy(Component& c) {
    if (!c.created_ || c.destroyNotified_) return;
    c.destroyNotified_ = true;
    c.onDestroy();
}

void Engine::destroyNow(Component& c) {
    c.destroyed_ = true;
    componentDeactivated(c);
    scheduler_.stopOwnedBy(&c);
    notifyDestroy(c);
    SceneObject& o = *c.object_;
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) {
        c.life_->alive = false;
        deadComponents_.push_back(std::move(*it));
        o.components_.erase(it);
    }
}

void Engine::destroyNow(SceneObject& o) {
    if (!destroyTree(o)) return;
    auto& list = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &o; });
    if (it != list.end()) {
        std::unique_ptr<SceneObject> dying = std::move(*it);
        list.erase(it);
        dying->markDead();
        deadObjects_.push_back(std::move(dying));
    }
}

bool Engine::destroyTree(SceneObject& o) {
    if (o.destroyed_) return false;
    Handle<SceneObject> self = o.handle();
    o.destroyed_ = true;
    o.refreshActivity();  // onDisabled down the tree; routines end
    if (!self) return false;
    // onDestroy of every component of the tree, parents first.
    std::vector<Handle<Component>> comps;
    auto collect = [&](SceneObject* x) {
        x->destroyed_ = true;
        for (auto& c : x->components_) comps.push_back(c->handle());
    };
    Scene::visit(&o, collect);
    for (auto& h : comps)
        if (Component* c = h.get()) {
            c->destroyed_ = true;
            // Normally done by the deactivation above, unless one of its hooks unloaded
            // the scene and cut that walk short.
            leaveRunLists(*c);
            scheduler_.stopOwnedBy(c);
            notifyDestroy(*c);
        }
    return static_cast<bool>(self);
}

void Engine::phaseDestroy() {
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& h : comps)
            if (Component* c = h.get()) destroyNow(*c);
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& h : objs)
            if (SceneObject* o = h.get()) destroyNow(*o);
    }
    if (callHoles_ > 0) {
        std::erase(frameCalls_, nullptr);
        for (size_t i = 0; i < frameCalls_.size(); ++i) frameCalls_[i]->frameSlot_ = static_cast<int>(i);
        std::erase(stepCalls_, nullptr);
        for (size_t i = 0; i < stepCalls_.size(); ++i) stepCalls_[i]->stepSlot_ = static_cast<int>(i);
        callHoles_ = 0;
    }
}

}  // namespace engine
