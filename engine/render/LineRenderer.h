#pragma once
// A line through a list of points, drawn as a flat strip facing the camera, its width
// and colour blended from the start to the end along the points.
#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace engine {

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor;
    Color endColor;
    // True: the points are world positions. False: they are in the object's own
    // space and move with it.
    bool useWorldSpace = true;
    std::shared_ptr<Material> material;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows with points at the origin or drops points from the end; below 0 reads as 0.
    void setPositionCount(int count);
    // An index outside the points is logged and changes nothing (reads the origin).
    void setPosition(int index, Vec3 p);
    Vec3 getPosition(int index) const;
    // The points in world space, whichever space they are kept in.
    std::vector<Vec3> worldPositions() const;
    // Width and colour at a fraction along the line (0 start, 1 end).
    float widthAt(float t) const;
    Color colorAt(float t) const;

    // A material of this line alone: a copy of `material` made on the first call.
    Material& ownMaterial();

    static void Describe(ClassBuilder<LineRenderer>& c);

private:
    bool ownCopy_ = false;
};

}  // namespace engine
