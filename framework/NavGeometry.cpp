/*
 * Measures solid shapes for the mesh build: the world box around all of them, and the stretch of a
 * vertical line that lies inside one. Both forms of ColumnThrough give world heights, and on a
 * miss return false and leave `out` alone.
 */
#include "framework/NavGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

void Grow(engine::Vec3& min, engine::Vec3& max, engine::Vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

}  // namespace

bool NavGeometry::Bounds(engine::Vec3& min, engine::Vec3& max) const {
    if (empty()) return false;
    // Reversed limits, so the first point replaces both.
    min = engine::Vec3(std::numeric_limits<float>::max());
    max = -min;
    for (const NavBox& b : boxes) {
        // The box's extent along each world axis: the absolute rotation matrix.
        glm::mat3 m = glm::mat3_cast(b.rotation);
        engine::Vec3 reach(0);
        // Half extents (2, 1, 1) turned 45 degrees about y reach 0.707 * 2 + 0.707 * 1 = 2.12
        // along x and z.
        for (int axis = 0; axis < 3; ++axis) reach += glm::abs(m[axis]) * b.halfExtents[axis];
        Grow(min, max, b.centre - reach);
        Grow(min, max, b.centre + reach);
    }
    for (const NavSphere& s : spheres) {
        Grow(min, max, s.centre - engine::Vec3(s.radius));
        Grow(min, max, s.centre + engine::Vec3(s.radius));
    }
    // Goes through the indices, so a vertex that no triangle uses doesn't widen the bounds.
    for (int i : indices) Grow(min, max, vertices[static_cast<size_t>(i)]);
    return true;
}

bool ColumnThrough(const NavBox& box, float x, float z, NavColumn& out) {
    // The vertical line in the box's own frame, clipped by the three slabs.
    glm::quat inverse = glm::conjugate(box.rotation);
    // The line starts at world height 0 and its direction has length 1, so enter and leave are
    // world heights as they stand. An upright box at height 3 with half height 1 gives 2 and 4.
    engine::Vec3 origin = inverse * (engine::Vec3(x, 0, z) - box.centre);
    engine::Vec3 dir = inverse * engine::Vec3(0, 1, 0);
    float enter = -std::numeric_limits<float>::max();
    float leave = std::numeric_limits<float>::max();
    int leaveAxis = 1;
    float leaveSign = 1;
    for (int axis = 0; axis < 3; ++axis) {
        float h = box.halfExtents[axis];
        // Parallel to this pair of faces, the line is either outside them all the way or not
        // limited by them.
        if (std::abs(dir[axis]) < 1e-6f) {
            if (std::abs(origin[axis]) > h) return false;
            continue;
        }
        float t1 = (-h - origin[axis]) / dir[axis];
        float t2 = (h - origin[axis]) / dir[axis];
        if (t1 > t2) std::swap(t1, t2);
        // The line leaves through the face it moves towards.
        float sign = dir[axis] > 0 ? 1.0f : -1.0f;
        enter = std::max(enter, t1);
        if (t2 < leave) {
            leave = t2;
            leaveAxis = axis;
            leaveSign = sign;
        }
    }
    if (enter >= leave) return false;
    engine::Vec3 localNormal(0);
    localNormal[leaveAxis] = leaveSign;
    out.bottom = enter;
    out.top = leave;
    out.topNormalY = (box.rotation * localNormal).y;
    return true;
}

bool ColumnThrough(const NavSphere& sphere, float x, float z, NavColumn& out) {
    float dx = x - sphere.centre.x, dz = z - sphere.centre.z;
    float r2 = sphere.radius * sphere.radius;
    float d2 = dx * dx + dz * dz;
    // A line that only touches is a miss; this also keeps a radius of 0 from reaching the division
    // below.
    if (d2 >= r2) return false;
    float half = std::sqrt(r2 - d2);
    out.bottom = sphere.centre.y - half;
    out.top = sphere.centre.y + half;
    // Radius 5 at distance 3 gives half 4 and a normal of 0.8; the value is 1 over the centre and
    // nears 0 at the rim.
    out.topNormalY = half / sphere.radius;
    return true;
}
