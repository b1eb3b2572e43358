// One frame of the engine, phase by phase (the order is written in Engine.h).
#include "engine/core/Engine.h"

#include "engine/core/ClassInfo.h"
#include "engine/json/Json.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerRouter.h"

namespace engine {

void Engine::frame(double dt) {
    if (inFrame_) {
        log_.error("frame() called from inside a frame; ignored");
        return;
    }
    inFrame_ = true;
    if (!(dt > 0)) dt = 0;  // also NaN
    ++time_.frameCount;
    if (clock_.unixSeconds != clockShown_) {  // set since the last frame
        clockBase_ = clock_.unixSeconds;
        clockBaseTime_ = time_.unscaledTime;
    }
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    clock_.unixSeconds = clockShown_ = clockBase_ + (time_.unscaledTime - clockBaseTime_);

    phaseInput();                 // 1. input and pointer events
    phaseNative();                // 2. native messages
    phasePhysics();               // 3. fixed steps
    phaseFrame();                 // 4. first-frame and per-frame calls
    scheduler_.runFrame();        // 5. routines and delayed calls
    if (renderHook) renderHook(*this);  // 6. rendering
    scheduler_.runEndOfFrame();   // 7. end-of-frame routines
    phaseDestroy();               // 8. destruction,
    phaseScenes();                //    then scene loads and switches
    deadObjects_.clear();         // nothing of this frame's walks refers to them now
    deadComponents_.clear();
    deadScenes_.clear();
    inFrame_ = false;
}

void Engine::run(double seconds, int fps) {
    if (fps <= 0) {
        log_.errorf("run: {} frames per second; expected a positive rate", fps);
        return;
    }
    const double dt = 1.0 / fps;
    const auto frames = static_cast<uint64_t>(seconds * fps + 0.5);
    for (uint64_t i = 0; i < frames; ++i) frame(dt);
}

void Engine::phaseInput() {
    input_->beginFrame();
    pointers_->route();
}

void Engine::phaseNative() {
    for (NativeMessage& m : native_.take()) {
        trace({{"kind", "native-in"}, {"text", m.text}});
        SceneObject* target = findActive(m.object);
        if (!target || target->name() != m.object) {
            log_.errorf("native message for \"{}\": no active object of that name", m.object);
            continue;
        }
        bool delivered = false;
        for (size_t i = 0; i < target->componentCount() && !delivered; ++i) {
            Component* c = target->component(i);
            const MethodInfo* method = c->classInfo() ? c->classInfo()->method(m.method) : nullptr;
            if (method && method->arg == ArgKindOf<std::string> && c->isActiveAndEnabled()) {
                method->call(*c, Arg{m.text});
                delivered = true;
            }
        }
        if (!delivered) log_.errorf("native message for \"{}\": no method {} taking a text", m.object, m.method);
    }
}

void Engine::phasePhysics() {
    physicsAccumulator_ += time_.deltaTime;
    // At most ten steps a frame, so that a long frame cannot stall the next ones.
    int steps = 0;
    while (physicsAccumulator_ + 1e-9 >= time_.fixedDeltaTime && steps < 10) {
        physicsAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        ++steps;
        const size_t n = stepCalls_.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = stepCalls_[i]; c && c->started_ && !c->destroyed_) {
                c->onPhysicsStep();
                if (c->stepIdle_) leaveCallList(stepCalls_, c->stepSlot_);  // the default ran: nothing to call
            }
        for (size_t i = 0; i < services_.size(); ++i) services_[i]->fixedStep(time_.fixedDeltaTime);
    }
    if (steps == 10) physicsAccumulator_ = 0;
}

void Engine::phaseFrame() {
    while (!firstFrame_.empty()) {
        std::vector<Component*> pending;
        pending.swap(firstFrame_);
        for (Component* c : pending) {
            // A component disabled or destroyed meanwhile left this list (see below).
            if (c && c->running_ && !c->started_ && !c->destroyed_) {
                c->started_ = true;
                c->firstFrameSlot_ = -1;
                c->onFirstFrame();
            }
        }
    }
    // Components enabled during the walk are appended and wait for the next frame.
    const size_t n = frameCalls_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = frameCalls_[i]; c && c->started_ && !c->destroyed_) {
            c->onFrame();
            if (c->frameIdle_) leaveCallList(frameCalls_, c->frameSlot_);
        }
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->frameUpdate(time_.deltaTime);
}

}  // namespace engine
