#include "sandbox/DrawLine2.h"

#include "sandbox/PointerPlane.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Body2D.h"
#include "engine/physics2d/Shape2D.h"
#include "engine/render/LineRenderer.h"

void DrawLine2::Describe(engine::ClassBuilder<DrawLine2>& c) {
    c.field("lineWidth", &DrawLine2::lineWidth)
        .field("material", &DrawLine2::material)
        .field("isOpen", &DrawLine2::isOpen)
        .field("par", &DrawLine2::par)
        .method("StartDraw", &DrawLine2::StartDraw)
        .method("Drawing", &DrawLine2::Drawing)
        .method("EndDraw", &DrawLine2::EndDraw);
}

void DrawLine2::onFrame() {
    const engine::Input& input = engine().input();
    if (input.mouseDown() && !PressOnAWidget(*this)) StartDraw();
    // The press frame counts as held, also for a press and release in one frame.
    if (input.mouseHeld() || input.mouseDown()) Drawing();
    if (input.mouseUp()) EndDraw();
}

void DrawLine2::StartDraw() {
    posList.clear();
    count = 0;
    engine::SceneObject* o = scene().createObject("Line");
    engine::LineRenderer* r = o->add<engine::LineRenderer>();
    r->material = material;
    r->endWidth = lineWidth;
    r->startWidth = lineWidth;
    r->useWorldSpace = !isOpen;
    line = r->handle<engine::LineRenderer>();
}

void DrawLine2::Drawing() {
    engine::LineRenderer* r = line.get();
    if (!r) return;  // a hold that began before this component saw a press
    const auto p = PointerOnPlane(*this);
    if (!p) return;
    ++count;
    r->setPositionCount(count);
    r->setPosition(count - 1, engine::Vec3(*p, 0));
    posList.push_back(*p);
}

void DrawLine2::EndDraw() {
    engine::LineRenderer* r = line.get();
    // A release whose press went elsewhere (to the button that switched to this
    // tool, say) finishes nothing.
    if (!r) return;
    engine::SceneObject& o = r->object();
    line.reset();
    // Every point as drawn, repeats included; the edge gives the physics only the
    // segments it can take, so a stroke held still keeps its line and collides with nothing.
    auto* edge = o.add<engine::EdgeShape2D>();
    edge->edgeRadius = kEdgeRadius;
    edge->setPoints(posList);
    o.add<engine::Body2D>()->setContinuous(true);  // dynamic, its mass from the edge
}

void DrawLine2::onDisabled() {
    if (engine::LineRenderer* unfinished = line.get()) unfinished->object().destroy();
    line.reset();
}
