#pragma once
// The solid shapes a navigation mesh is built from, in world space: boxes (any
// rotation), spheres and open triangle surfaces. Boxes and spheres are solid all the
// way through, so the floor of a building's footprint is never taken for a walkable
// room inside it; a triangle surface is walkable on its upper face only.
#include "engine/core/Math.h"

#include <vector>

struct NavBox {
    engine::Vec3 centre{0};
    engine::Vec3 halfExtents{0.5f};  // along the box's own axes, metres
    engine::Quat rotation{1, 0, 0, 0};
};

struct NavSphere {
    engine::Vec3 centre{0};
    float radius = 0.5f;
};

struct NavGeometry {
    std::vector<NavBox> boxes;
    std::vector<NavSphere> spheres;
    std::vector<engine::Vec3> vertices;  // of the triangle surfaces
    std::vector<int> indices;            // three per triangle

    bool empty() const { return boxes.empty() && spheres.empty() && indices.empty(); }
    // The world bounds of everything; false when there is nothing.
    bool Bounds(engine::Vec3& min, engine::Vec3& max) const;
};

// Where a vertical line at (x, z) is inside a solid shape: from `bottom` to `top`,
// and the up component of the surface normal at the top.
struct NavColumn {
    float bottom = 0;
    float top = 0;
    float topNormalY = 1;
};

bool ColumnThrough(const NavBox& box, float x, float z, NavColumn& out);
bool ColumnThrough(const NavSphere& sphere, float x, float z, NavColumn& out);
