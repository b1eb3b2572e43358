/*
 * Counts down in game time and builds one body with a matching mesh whenever the countdown runs
 * out. Each frame clears fallen bodies before it counts. Drop can also be called directly; it
 * advances the alternation and the random sequence but leaves the countdown alone.
 */
#include "sandbox/DropSpawner.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics2d/Body2D.h"
#include "engine/physics2d/Shape2D.h"
#include "engine/render/MeshShape.h"

#include <algorithm>

void DropSpawner::Describe(engine::ClassBuilder<DropSpawner>& c) {
    c.field("interval", &DropSpawner::interval)
        .field("topY", &DropSpawner::topY)
        .field("minX", &DropSpawner::minX)
        .field("maxX", &DropSpawner::maxX)
        .field("lowestY", &DropSpawner::lowestY)
        .field("ballRadius", &DropSpawner::ballRadius)
        .field("boxSize", &DropSpawner::boxSize)
        .field("material", &DropSpawner::material)
        .method("Drop", &DropSpawner::Drop);
}

void DropSpawner::onFrame() {
    removeFallen();
    // Negative only before the first countdown, so the first body comes after a full interval.
    if (untilNext_ < 0) untilNext_ = interval;
    untilNext_ -= engine().time().deltaTime;
    if (untilNext_ > 0) return;
    // The floor keeps a zero or negative interval from dropping a body every frame. An overrun is
    // discarded, not caught up.
    untilNext_ = std::max(0.1f, interval);
    Drop();
}

float DropSpawner::nextX() {
    // An xorshift step: a nonzero state never becomes zero, so the nonzero seed must stay nonzero.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    const float u = static_cast<float>(random_) / 4294967296.0f;
    // With the default range, u = 0.75 gives -3 + 6 * 0.75 = 1.5.
    return minX + (maxX - minX) * u;
}

engine::SceneObject* DropSpawner::Drop() {
    const bool ball = drops_++ % 2 == 0;
    engine::SceneObject* o = scene().createObject(ball ? "Ball" : "Box");
    o->setPosition({nextX(), topY, 0});
    auto* mesh = o->add<engine::MeshShape>();
    mesh->material = material;
    if (ball) {
        mesh->shape = engine::MeshKind::Sphere;
        o->setLocalScale(engine::Vec3(ballRadius * 2));
        o->add<engine::CircleShape2D>();  // diameter 1, scaled with the object
    } else {
        mesh->shape = engine::MeshKind::Box;
        o->setLocalScale(engine::Vec3(boxSize));
        o->add<engine::BoxShape2D>();  // side 1, scaled with the object
    }
    o->add<engine::Body2D>();
    dropped_.push_back(o->handle());
    return o;
}

void DropSpawner::removeFallen() {
    std::erase_if(dropped_, [this](const engine::Handle<engine::SceneObject>& h) {
        engine::SceneObject* o = h.get();
        // The object was destroyed elsewhere; only its handle is left to forget.
        if (!o) return true;
        if (o->position().y >= lowestY) return false;
        o->destroy();
        return true;
    });
}
