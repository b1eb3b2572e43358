/*
 * Makes a fixed set of streak objects once and then moves the same ones every frame, so a run
 * creates and frees nothing. Each frame pushes a streak's radius outwards, sends it back through
 * place() once it passes the outer radius, and writes its position, turn and alpha to its object.
 */
#include "bike/SpeedLines.h"

#include "bike/Scatter.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>

void SpeedLines::Describe(engine::ClassBuilder<SpeedLines>& c) {
    c.field("count", &SpeedLines::count)
        .field("opacity", &SpeedLines::opacity)
        .field("innerRadius", &SpeedLines::innerRadius)
        .field("outerRadius", &SpeedLines::outerRadius)
        .field("rush", &SpeedLines::rush)
        .field("length", &SpeedLines::length)
        .field("width", &SpeedLines::width)
        .field("intensity", &SpeedLines::intensity);
}

void SpeedLines::onCreate() {
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* o = object().scene().createObject("Streak", &object());
        auto* rect = o->add<engine::UiRect>();
        rect->sizeDelta = engine::Vec2(length, width);
        auto* picture = o->add<engine::Picture>();
        picture->raycastTarget = false;
        picture->color = engine::Color{1, 1, 1, 0};
        Streak s{o->handle(), 0, 0};
        // place() sets the radius as well, so the scattered radius must be written after it.
        place(s);
        // Spread over the way out from the start, not all at the middle.
        s.radius = bike::Scatter(seed_, innerRadius, outerRadius);
        streaks_.push_back(s);
    }
}

void SpeedLines::place(Streak& s) {
    s.angle = bike::Scatter(seed_, 0, 360);
    s.radius = innerRadius;
}

void SpeedLines::onFrame() {
    const float dt = static_cast<float>(engine().time().deltaTime);
    const float shown = std::clamp(intensity, 0.0f, 1.0f) * opacity;
    for (Streak& s : streaks_) {
        engine::SceneObject* o = s.object.get();
        if (!o) continue;
        // Dividing by opacity leaves the clamped intensity: at 0.5 the factor is 0.8, so a rush of
        // 1400 moves 1120 units a second. The floor keeps an opacity of 0 from dividing by zero.
        s.radius += rush * dt * (0.6f + 0.4f * shown / std::max(opacity, 1e-3f));
        if (s.radius > outerRadius) place(s);
        const float a = glm::radians(s.angle);
        o->get<engine::UiRect>()->anchoredPosition = engine::Vec2(std::cos(a), std::sin(a)) * s.radius;
        o->setLocalEuler(engine::Vec3(0, 0, s.angle));
        // Faint where a streak starts, strongest on its way out.
        const float along = (s.radius - innerRadius) / std::max(1.0f, outerRadius - innerRadius);
        // Full strength comes a third of the way out: from 330 to 900, at radius 520.
        o->get<engine::Picture>()->color.a = shown * std::min(1.0f, along * 3);
        o->setActive(shown > 0);
    }
}
