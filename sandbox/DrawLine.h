#pragma once
// Draws strokes with the primary pointer; each segment of a stroke gets a child
// "Collider" with a box shape 0.1 thick and as long as the segment. The shapes stay
// disabled while the stroke is drawn and are enabled at the release, so a stroke
// collides only once finished. Finished lines are listed until ClearAll; with
// `gravity` each one also gets a dynamic body and falls as one piece. A press on a
// widget (a tool button) is the widget's and starts no stroke; a release without a
// stroke finishes nothing.
//
// Only distinct points are added: holding still, or coming back to a point already
// in the stroke, adds nothing. A stroke of one point (a tap) is destroyed at the
// release.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <memory>
#include <vector>

namespace engine {
class LineRenderer;
class Material;
}  // namespace engine

class DrawLine : public engine::Component {
public:
    static constexpr float kThickness = 0.1f;

    std::shared_ptr<engine::Material> line;  // given to every drawn line
    bool gravity = false;
    engine::Color lineColor{1, 1, 1, 1};
    std::vector<engine::Handle<engine::SceneObject>> lineList;  // finished lines, oldest first
    std::vector<engine::Vec2> pointList;                         // the current stroke's points
    engine::Handle<engine::SceneObject> currentLine;
    engine::Handle<engine::LineRenderer> currentLineRenderer;
    bool stopHolding = false;  // not used

    // The shader parameter id of "_EmissionColor".
    static int EmissionColor();

    // Starts the line of a new stroke: "Line" at the origin with a line renderer.
    void CreateLine();
    // Destroys every finished line and empties the list; a stroke being drawn stays.
    void ClearAll();

    static void Describe(engine::ClassBuilder<DrawLine>& c);

protected:
    void onFrame() override;
    // A stroke that this component can no longer finish is dropped with its line.
    void onDisabled() override;

private:
    void addPoint(engine::Vec2 p);
    void addCollider(engine::Vec2 a, engine::Vec2 b);
    void finishStroke();
};
