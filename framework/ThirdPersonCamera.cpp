/*
 * Keeps two camera states, the one asked for and the one in use, and while a change eases moves
 * the second toward the first before placing the object. ChangeState sets the goal and
 * RotateCamera only the angles; both show at the next UpdateCamera. That call sets the field of
 * view, then works outward from the target: up to the head, sideways to the pivot, and back to the
 * camera, with ClearDistance shortening the last two legs.
 */
#include "framework/ThirdPersonCamera.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

void ThirdPersonCamera::Describe(engine::ClassBuilder<ThirdPersonCamera>& c) {
    c.field("target", &ThirdPersonCamera::target)
        .field("states", &ThirdPersonCamera::states)
        .field("defaultState", &ThirdPersonCamera::defaultState)
        .field("startState", &ThirdPersonCamera::startState)
        .field("cullingLayers", &ThirdPersonCamera::cullingLayers)
        .field("smoothSpeed", &ThirdPersonCamera::smoothSpeed)
        .field("minVerticalAngle", &ThirdPersonCamera::minVerticalAngle)
        .field("maxVerticalAngle", &ThirdPersonCamera::maxVerticalAngle)
        .field("cullingRadius", &ThirdPersonCamera::cullingRadius)
        .field("sensitivityX", &ThirdPersonCamera::sensitivityX)
        .field("sensitivityY", &ThirdPersonCamera::sensitivityY)
        .field("horizontalAngle", &ThirdPersonCamera::horizontalAngle)
        .field("verticalAngle", &ThirdPersonCamera::verticalAngle);
}

void ThirdPersonCamera::onFirstFrame() {
    // A state chosen earlier is kept. The step of 0 places the camera without moving a running
    // ease along.
    if (!stateChosen_) wanted_ = current_ = StateNamed(startState.empty() ? defaultState : startState);
    UpdateCamera(0);
}

void ThirdPersonCamera::onFrame() { UpdateCamera(static_cast<float>(engine().time().deltaTime)); }

void ThirdPersonCamera::SetTarget(engine::SceneObject* newTarget) {
    target = newTarget ? newTarget->handle() : engine::Handle<engine::SceneObject>();
}

// The first of a repeated name wins. The result is a copy, so later edits to `states` reach the
// camera only at the next change of state.
CameraState ThirdPersonCamera::StateNamed(const std::string& name) const {
    for (const CameraState& s : states)
        if (s.name == name) return s;
    CameraState fallback;
    fallback.name = name;
    return fallback;
}

void ThirdPersonCamera::ChangeState(const std::string& name, bool smooth) {
    wanted_ = StateNamed(name);
    stateChosen_ = true;
    easing_ = smooth;
    // A smooth change leaves current_ alone, so one made in the middle of an ease carries on from
    // the values in view.
    if (!smooth) current_ = wanted_;
}

void ThirdPersonCamera::ResetState() { ChangeState(defaultState, false); }

void ThirdPersonCamera::RotateCamera(float x, float y) {
    horizontalAngle = engine::WrapDegrees(horizontalAngle + x * sensitivityX * turnScale);
    // Positive y looks up, hence the minus: from 10 degrees, an input of 2 at sensitivity 3 gives
    // 10 - 6 = 4.
    verticalAngle = std::clamp(verticalAngle - y * sensitivityY * turnScale, minVerticalAngle, maxVerticalAngle);
}

void ThirdPersonCamera::UpdateCamera(float dt) {
    if (easing_) {
        // At speed 3 and 1/60 s, each frame closes 0.05 of the gap left. The clamp makes a frame
        // longer than 1/3 s land on the goal instead of passing it.
        float k = std::clamp(smoothSpeed * dt, 0.0f, 1.0f);
        auto ease = [k](float& v, float to) { v += (to - v) * k; };
        ease(current_.distance, wanted_.distance);
        ease(current_.height, wanted_.height);
        ease(current_.right, wanted_.right);
        ease(current_.fov, wanted_.fov);
        current_.name = wanted_.name;
        if (std::abs(current_.distance - wanted_.distance) < 1e-3f && std::abs(current_.height - wanted_.height) < 1e-3f &&
            std::abs(current_.fov - wanted_.fov) < 1e-2f)
            easing_ = false;
    }
    // Done before the target check, so the view still follows the state when there is no target.
    if (engine::Camera* view = object().get<engine::Camera>()) view->fieldOfView = current_.fov;
    engine::SceneObject* t = target.get();
    if (!t) return;
    engine::Quat turn = engine::QuatFromEuler(engine::Vec3(verticalAngle, horizontalAngle, 0));
    // The pivot beside the target's head (over its shoulder) is kept out of walls
    // too: a wall at the target's side pulls it in towards the head.
    const engine::Vec3 head = t->position() + engine::Vec3(0, current_.height, 0);
    engine::Vec3 pivot = head;
    if (std::abs(current_.right) > 1e-4f) {
        // The sign of `right` goes into the direction, because ClearDistance needs a length that
        // is not negative.
        const engine::Vec3 side = turn * engine::Vec3(current_.right > 0 ? 1.0f : -1.0f, 0, 0);
        pivot += side * ClearDistance(head, side, std::abs(current_.right));
    }
    engine::Vec3 back = turn * engine::Vec3(0, 0, -1);
    float distance = ClearDistance(pivot, back, current_.distance);
    object().setPosition(pivot + back * distance);
    object().setRotation(turn);
}

float ThirdPersonCamera::ClearDistance(engine::Vec3 pivot, engine::Vec3 dir, float distance) const {
    engine::QueryFilter filter;
    filter.layerMask = static_cast<uint32_t>(cullingLayers);
    // Without this the cast, which starts at the target's head, could stop on the target's own
    // collider. Everything else on that layer is passed over too.
    if (engine::SceneObject* t = target.get()) filter.layerMask &= ~(1u << t->layer());
    auto hit = engine().service<engine::Physics>().worldOf(object()).sphereCast(pivot, cullingRadius, dir, distance, filter);
    return hit ? std::max(0.0f, hit->distance) : distance;
}
