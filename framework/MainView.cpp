#include "framework/MainView.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

engine::Camera* MainView::camera() {
    // A camera tagged "MainCamera" is the one for good; another is kept only until
    // a look-up finds a tagged one.
    engine::Camera* c = camera_.get();
    const bool usable = c && c->isActiveAndEnabled();
    if (usable && c->object().tag() == "MainCamera") return c;
    const auto frame = static_cast<long long>(engine_.time().frameCount);
    if (frame == lookedAtFrame_) return usable ? c : nullptr;
    lookedAtFrame_ = frame;
    c = engine::Camera::Main(engine_);
    camera_ = c ? c->handle<engine::Camera>() : engine::Handle<engine::Camera>();
    return c;
}
