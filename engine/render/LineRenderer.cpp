/*
 * Holds the points of a line and answers what is needed to draw it: where the points lie in the
 * world, and how wide and what colour the line is at a fraction of its length. Points are edited
 * by index within the current count, so the count has to be set before points are placed. Nothing
 * derived is cached; each query works from the current fields.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace engine {

void LineRenderer::Describe(ClassBuilder<LineRenderer>& c) {
    c.field("positions", &LineRenderer::positions)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("material", &LineRenderer::material);
}

void LineRenderer::setPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(count, 0)), Vec3(0)); }

void LineRenderer::setPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount()) {
        reportErrorf("has no point {}: it holds {} points", index, positionCount());
        return;
    }
    positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::getPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vec3(0);
}

std::vector<Vec3> LineRenderer::worldPositions() const {
    if (useWorldSpace) return positions;
    const glm::mat4 m = object().worldMatrix();
    std::vector<Vec3> out;
    out.reserve(positions.size());
    // The fourth component 1 makes the matrix's translation apply; with 0 the points would be
    // turned and scaled but not moved.
    for (const Vec3& p : positions) out.push_back(Vec3(m * Vec4(p, 1)));
    return out;
}

// Widths 0.1 to 0.3 at t = 0.25 give 0.1 + 0.2 * 0.25 = 0.15; a t outside 0 to 1 gives the nearer
// end's width.
float LineRenderer::widthAt(float t) const { return startWidth + (endWidth - startWidth) * std::clamp(t, 0.0f, 1.0f); }

Color LineRenderer::colorAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(startColor.r, endColor.r), mix(startColor.g, endColor.g), mix(startColor.b, endColor.b),
            mix(startColor.a, endColor.a)};
}

// The flag belongs to this component, so later calls return the same material and earlier changes
// to it are kept.
Material& LineRenderer::ownMaterial() {
    return OwnCopy(material, ownCopy_);
}

}  // namespace engine
