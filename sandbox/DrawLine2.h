#pragma once
// Draws strokes with the primary pointer; each finished stroke becomes one line with
// an edge shape through all its points (edge radius 0.05) on a dynamic body with
// continuous collision, so it falls and other bodies collide with it.
//
// A press starts a stroke (one on a widget, such as a tool button, is the widget's
// and starts none), every held frame (the press frame too) adds the pointer's
// point whether or not it moved, and the release finishes it. The points are kept as
// drawn, repeats included; the physics leaves out segments too short for it, so a
// stroke without two points far enough apart (a tap, or a finger held still) keeps
// its line and its shape but collides with nothing. A release without a stroke (its
// press went to another tool or a button) is ignored.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <memory>
#include <vector>

namespace engine {
class LineRenderer;
class Material;
}  // namespace engine

class DrawLine2 : public engine::Component {
public:
    static constexpr float kEdgeRadius = 0.05f;

    float lineWidth = 0.1f;
    std::shared_ptr<engine::Material> material;
    engine::Handle<engine::LineRenderer> line;  // the line of the current stroke
    int count = 0;                              // points of the current stroke
    std::vector<engine::Vec2> posList;          // the current stroke's points
    bool isOpen = false;  // the line's points move with its object instead of staying in the world
    engine::Handle<engine::SceneObject> par;    // not used

    void StartDraw();
    void Drawing();
    void EndDraw();

    static void Describe(engine::ClassBuilder<DrawLine2>& c);

protected:
    void onFrame() override;
    // A stroke that this component can no longer finish is dropped with its line.
    void onDisabled() override;

private:
};
