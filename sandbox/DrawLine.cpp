/*
 * Turns the pointer's press, hold and release into a line object that gains a point and a box per
 * accepted move. The handles to the current line mark a stroke in progress: the press sets them,
 * and adding points and finishing do nothing while they are empty. The release moves the line from
 * those handles into lineList, which ClearAll works from.
 */
#include "sandbox/DrawLine.h"

#include "sandbox/PointerPlane.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Body2D.h"
#include "engine/physics2d/Shape2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>

void DrawLine::Describe(engine::ClassBuilder<DrawLine>& c) {
    c.field("line", &DrawLine::line)
        .field("gravity", &DrawLine::gravity)
        .field("lineColor", &DrawLine::lineColor)
        .field("stopHolding", &DrawLine::stopHolding)
        .method("CreateLine", &DrawLine::CreateLine)
        .method("ClearAll", &DrawLine::ClearAll);
}

int DrawLine::EmissionColor() {
    // Looked up on the first call only and shared by all instances.
    static const int id = engine::Material::PropertyId("_EmissionColor");
    return id;
}

void DrawLine::onFrame() {
    const engine::Input& input = engine().input();
    if (input.mouseDown() && !PressOnAWidget(*this)) {
        pointList.clear();
        CreateLine();
    }
    if (input.mouseHeld())
        if (const auto p = PointerOnPlane(*this)) addPoint(*p);
    // Last, so a press and release seen in one frame open a line and close it at once; with one
    // point at most it has no box and is destroyed.
    if (input.mouseUp()) finishStroke();
}

void DrawLine::CreateLine() {
    engine::SceneObject* o = scene().createObject("Line");
    engine::LineRenderer* r = o->add<engine::LineRenderer>();
    currentLine = o->handle();
    currentLineRenderer = r->handle<engine::LineRenderer>();
    r->material = line;
    // The colour goes on the renderer's own material, as `line` is shared by every stroke; the
    // material must therefore be assigned first.
    engine::Material& own = r->ownMaterial();
    own.enableKeyword("_EMISSION");
    own.setColor(EmissionColor(), lineColor);
    r->setPositionCount(0);
    r->startWidth = r->endWidth = 0.1f;
    r->startColor = r->endColor = lineColor;
    r->useWorldSpace = false;
}

void DrawLine::addPoint(engine::Vec2 p) {
    engine::LineRenderer* r = currentLineRenderer.get();
    if (!r) return;  // a hold that began before this component saw a press
    // Exact comparison with the whole stroke, so the cost of a point grows with its length. Moving
    // through A, B, A, C stores A, B, C, and the next box joins B to C.
    if (std::find(pointList.begin(), pointList.end(), p) != pointList.end()) return;
    pointList.push_back(p);
    r->setPositionCount(static_cast<int>(pointList.size()));
    r->setPosition(static_cast<int>(pointList.size()) - 1, engine::Vec3(p, 0));
    if (pointList.size() >= 2) addCollider(pointList[pointList.size() - 2], pointList.back());
}

// A thin box along the segment a-b, on a child of the current line, disabled until
// the stroke is finished.
void DrawLine::addCollider(engine::Vec2 a, engine::Vec2 b) {
    engine::SceneObject* lineObject = currentLine.get();
    if (!lineObject) return;
    // From (0, 0) to (3, 4) the box is 5 long, centred on (1.5, 2) and turned by about 53 degrees.
    const engine::Vec2 d = b - a;
    const float length = glm::length(d);
    engine::SceneObject* c = scene().createObject("Collider");
    c->setPosition(engine::Vec3((a + b) * 0.5f, 0));
    // A direction this short counts as none: the box keeps the world's axes.
    if (length > 1e-5f) c->setRotation(glm::angleAxis(std::atan2(d.y, d.x), engine::Vec3(0, 0, 1)));
    c->setParent(lineObject, true);
    auto* box = c->add<engine::BoxShape2D>();
    box->size = engine::Vec2(length, kThickness);
    box->setEnabled(false);
}

void DrawLine::finishStroke() {
    engine::SceneObject* lineObject = currentLine.get();
    // A release whose press went elsewhere (to the button that switched to this
    // tool, say) finishes nothing.
    if (!lineObject) return;
    // Cleared before the outcome is decided, so neither path below leaves a stroke open and a
    // later onDisabled cannot destroy a finished line.
    currentLine.reset();
    currentLineRenderer.reset();
    // The first box comes with the second point, so no children means fewer than two points.
    if (lineObject->childCount() == 0) {
        lineObject->destroy();
        return;
    }
    for (size_t i = 0; i < lineObject->childCount(); ++i)
        if (auto* box = lineObject->child(i)->get<engine::BoxShape2D>()) box->setEnabled(true);
    lineList.push_back(lineObject->handle());
    if (gravity) lineObject->add<engine::Body2D>();  // dynamic, its mass from the boxes
}

void DrawLine::ClearAll() {
    for (auto& h : lineList)
        if (engine::SceneObject* o = h.get()) o->destroy();
    lineList.clear();
}

// Finished lines stay in lineList. With the handles empty, a hold that continues after the
// component is enabled again adds nothing until the next press.
void DrawLine::onDisabled() {
    if (engine::SceneObject* unfinished = currentLine.get()) unfinished->destroy();
    currentLine.reset();
    currentLineRenderer.reset();
}
