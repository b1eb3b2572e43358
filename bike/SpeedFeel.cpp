/*
 * Turns the bike's speed and the near-miss jolt into camera view, shake, wind, flash and speed
 * lines. The first frame records the camera's own view and starts the wind; each later frame works
 * out share_ and kick_ and derives the cues from them. offset_ remembers the shake now in the
 * camera's position, so that setOffset can take it out again.
 */
#include "bike/SpeedFeel.h"

#include "bike/SpeedLines.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "moto/Motorbike.h"
#include "moto/Sounds.h"
#include "moto/StoredSettings.h"

#include <algorithm>
#include <cmath>

void SpeedFeel::Describe(engine::ClassBuilder<SpeedFeel>& c) {
    c.field("from", &SpeedFeel::from)
        .field("extraFov", &SpeedFeel::extraFov)
        .field("shake", &SpeedFeel::shake)
        .field("windClip", &SpeedFeel::windClip)
        .field("windVolume", &SpeedFeel::windVolume)
        .field("linesFrom", &SpeedFeel::linesFrom)
        .field("speedLines", &SpeedFeel::speedLines)
        .field("kickFov", &SpeedFeel::kickFov)
        .field("kickShake", &SpeedFeel::kickShake)
        .field("kickDecay", &SpeedFeel::kickDecay)
        .field("flash", &SpeedFeel::flash)
        .field("flashOpacity", &SpeedFeel::flashOpacity);
}

void SpeedFeel::onFirstFrame() {
    // Must be read before onFrame writes to the camera, or the widened view would become the base.
    if (const auto* camera = object().get<engine::Camera>()) baseFov_ = camera->fieldOfView;
    fov_ = baseFov_;
    vibrate_ = moto::StoredSettings::Read(engine().prefs()).vibrate;
    if (windClip) {
        engine::SoundPlayer* p = moto::MakeSoundPlayer(object(), windClip, 0, true);
        p->play();
        wind_ = p->handle<engine::SoundPlayer>();
    }
}

void SpeedFeel::onFrame() {
    moto::Motorbike* bike = bike_.get();
    if (!bike) {
        engine::SceneObject* player = engine().findWithTag("Player");
        bike = player ? player->get<moto::Motorbike>() : nullptr;
        if (!bike) return;
        bike_ = bike->handle<moto::Motorbike>();
    }
    const float speed = bike->isActiveAndEnabled() ? bike->currentSpeed : 0;
    // Keeps the divisor at 1 or more. From 40 to a top of 240, a speed of 140 gives a share of
    // 0.5.
    const float top = std::max(bike->maxSpeed, from + 1);
    share_ = std::clamp((speed - from) / (top - from), 0.0f, 1.0f);

    // The view widens and narrows smoothly, also when a crash stops the bike dead.
    const float udt = static_cast<float>(engine().time().unscaledDeltaTime);
    // The exponential makes the easing independent of frame rate: two frames of 1/60 s close as
    // much of the gap as one of 1/30 s.
    const float ease = 1 - std::exp(-5 * udt);
    fov_ += (baseFov_ + extraFov * share_ - fov_) * ease;
    kick_ = bike->isActiveAndEnabled() ? kick_ * std::exp(-kickDecay * udt) : 0;
    // The decay alone never reaches 0, and the flash is switched off at exactly 0.
    if (kick_ < 0.01f) kick_ = 0;
    // The jolt is added outside fov_, so the easing neither delays it nor carries it into later
    // frames.
    if (auto* camera = object().get<engine::Camera>()) camera->fieldOfView = fov_ + kickFov * kick_;
    if (engine::Picture* f = flash.get()) {
        f->color.a = flashOpacity * kick_ * kick_;
        f->object().setActive(kick_ > 0);
    }
    if (engine::SoundPlayer* w = wind_.get()) {
        w->setVolume(windVolume * share_ * share_);
        w->setPitch(0.8f + 0.6f * share_);
    }
    if (SpeedLines* lines = speedLines.get())
        lines->intensity = std::max(kick_, std::clamp((speed - linesFrom) / std::max(1.0f, top - linesFrom), 0.0f, 1.0f));

    const float dt = static_cast<float>(engine().time().deltaTime);
    time_ += dt;
    const float a = vibrate_ ? shake * share_ * share_ + kickShake * kick_ : 0;
    // Differing rates and a phase shift keep the two axes from moving in step along one line.
    setOffset(engine::Vec3(std::sin(time_ * 31) * a, std::sin(time_ * 23 + 1.3f) * a, 0));
}

void SpeedFeel::onDisabled() { setOffset(engine::Vec3(0)); }

void SpeedFeel::setOffset(engine::Vec3 offset) {
    // Taking off the old offset first keeps shakes from adding up: 2.03 with 0.03 in it and a new
    // 0.01 becomes 2.01.
    object().setPosition(object().position() - offset_ + offset);
    offset_ = offset;
}
