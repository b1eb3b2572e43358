#include "engine/physics/TriangleSweep.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A touching start moving along the surface, within this fraction of its motion
// towards it (the rounding of the normal), slides on.
constexpr btScalar kClosing = btScalar(1e-5);

// The point of triangle t closest to p (by the regions of its corners, edges and face).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3* t) {
    const btVector3 ab = t[1] - t[0], ac = t[2] - t[0], ap = p - t[0];
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return t[0];
    const btVector3 bp = p - t[1];
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return t[1];
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return t[0] + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - t[2];
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return t[2];
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return t[0] + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return t[1] + (t[2] - t[1]) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar scale = 1 / (va + vb + vc);
    return t[0] + ab * (vb * scale) + ac * (vc * scale);
}

// The closest points of segments [p1, q1] and [p2, q2].
void ClosestOfSegments(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                       btVector3& c1, btVector3& c2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) {
    } else if (a <= SIMD_EPSILON) {
        t = std::clamp<btScalar>(f / e, 0, 1);
    } else {
        const btScalar c = d1.dot(r);
        if (e <= SIMD_EPSILON) {
            s = std::clamp<btScalar>(-c / a, 0, 1);
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > SIMD_EPSILON * a * e ? std::clamp<btScalar>((b * f - c * e) / denom, 0, 1) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp<btScalar>(-c / a, 0, 1);
            } else if (t > 1) {
                t = 1;
                s = std::clamp<btScalar>((b - c) / a, 0, 1);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// The closest points of segment [a, b] and triangle t of normal n (not unit). False
// when the segment passes through the triangle.
bool ClosestOfSegmentAndTriangle(const btVector3& a, const btVector3& b, const btVector3* t, const btVector3& n,
                                 btVector3& onSegment, btVector3& onTriangle) {
    const btScalar da = n.dot(a - t[0]), db = n.dot(b - t[0]);
    if ((da > 0 && db < 0) || (da < 0 && db > 0)) {
        const btVector3 p = a + (b - a) * (da / (da - db));
        bool inside = true;
        for (int i = 0; i < 3 && inside; ++i) inside = n.dot((t[(i + 1) % 3] - t[i]).cross(p - t[i])) >= 0;
        if (inside) return false;
    }
    // Otherwise the closest points are an end against the triangle, or the segment
    // against an edge.
    onSegment = a;
    onTriangle = ClosestOnTriangle(a, t);
    btScalar best = (onSegment - onTriangle).length2();
    const auto consider = [&](const btVector3& s, const btVector3& q) {
        if (const btScalar d = (s - q).length2(); d < best) best = d, onSegment = s, onTriangle = q;
    };
    if (b != a) consider(b, ClosestOnTriangle(b, t));
    for (int i = 0; i < 3; ++i) {
        btVector3 s, q;
        ClosestOfSegments(a, b, t[i], t[(i + 1) % 3], s, q);
        consider(s, q);
    }
    return true;
}

// The first t in [0, 1] at which o + m t comes within r of segment [p, q] through its
// side (its ends are spheres tested apart).
btScalar RayEntersCylinder(const btVector3& o, const btVector3& m, const btVector3& p, const btVector3& q, btScalar r) {
    const btVector3 e = q - p;
    const btScalar len2 = e.length2();
    if (len2 <= SIMD_EPSILON) return kNoEntry;
    const btVector3 w = o - p;
    const btScalar me = m.dot(e), we = w.dot(e);
    const btVector3 mp = m - e * (me / len2), wp = w - e * (we / len2);
    const btScalar qa = mp.length2(), qb = mp.dot(wp), qc = wp.length2() - r * r;
    if (qb >= 0 || qa <= SIMD_EPSILON * m.length2()) return kNoEntry;
    const btScalar h = qb * qb - qa * qc;
    if (h < 0) return kNoEntry;
    const btScalar t = (-qb - std::sqrt(h)) / qa;
    if (t < 0 || t > 1) return kNoEntry;
    const btScalar along = we + me * t;
    return along >= 0 && along <= len2 ? t : kNoEntry;
}

// The first t in [0, 1] at which o + m t reaches the face base + s e1 + w e2 (s, w in
// [0, 1], and s + w <= 1 for a triangle) offset by r towards it.
btScalar RayEntersFace(const btVector3& o, const btVector3& m, const btVector3& base, const btVector3& e1,
                 const btVector3& e2, btScalar r, bool triangle) {
    const btVector3 n = e1.cross(e2);
    const btScalar n2 = n.length2();
    if (n2 <= SIMD_EPSILON * e1.length2() * e2.length2()) return kNoEntry;
    const btScalar len = std::sqrt(n2);
    const btScalar h = n.dot(o - base) / len, v = n.dot(m) / len;
    const btScalar side = h >= 0 ? 1 : -1;
    const btScalar gap = side * h - r;
    if (gap <= 0 || side * v >= 0) return kNoEntry;  // within the slab already, or not closing
    const btScalar t = gap / (-side * v);
    if (t > 1) return kNoEntry;
    const btVector3 d = o + m * t - n * (side * r / len) - base;
    const btScalar s = d.cross(e2).dot(n) / n2, w = e1.cross(d).dot(n) / n2;
    if (s < 0 || w < 0 || (triangle ? s + w > 1 : s > 1 || w > 1)) return kNoEntry;
    return t;
}

// True when the whole sweep (the segment's four corners over it) stays more than
// `clearance` from the triangle on one side of a plane: the triangle's own (either
// side), or one through an edge, square to the triangle, with the triangle behind it.
// Most triangles under a sweep's bounds are put aside so.
bool SweepStaysClear(const btVector3* corners, const btVector3* t, const btVector3& n, btScalar clearance) {
    btScalar lo, hi;
    const auto span = [&](const btVector3& axis, const btVector3& at) {
        const btVector3 unit = axis.normalized();
        lo = kNoEntry, hi = -kNoEntry;
        for (int i = 0; i < 4; ++i) {
            const btScalar d = unit.dot(corners[i] - at);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
    };
    span(n, t[0]);
    if (lo > clearance || hi < -clearance) return true;
    for (int i = 0; i < 3; ++i) {
        span((t[(i + 1) % 3] - t[i]).cross(n), t[i]);
        if (lo > clearance) return true;
    }
    return false;
}

// The unit normal from the triangle out to the shape, from their closest points; the
// face's own when the shape touches the face, so that a shape on a level face is
// pushed straight up (and not a millionth to the side, by rounding).
btVector3 ContactNormal(const btVector3& away, btScalar length, const btVector3& faceNormal) {
    const btVector3 unit = away / length;
    const btScalar along = unit.dot(faceNormal);
    if (along > 1 - btScalar(1e-6)) return faceNormal;
    if (along < btScalar(1e-6) - 1) return -faceNormal;
    return unit;
}

}  // namespace

btScalar RayEntersSphere(const btVector3& o, const btVector3& m, const btVector3& c, btScalar r) {
    const btVector3 w = o - c;
    const btScalar qa = m.length2(), qb = m.dot(w), qc = w.length2() - r * r;
    if (qb >= 0 || qa <= SIMD_EPSILON) return kNoEntry;  // moving away, or not at all
    const btScalar h = qb * qb - qa * qc;
    if (h < 0) return kNoEntry;
    const btScalar t = (-qb - std::sqrt(h)) / qa;
    return t >= 0 && t <= 1 ? t : kNoEntry;
}

TriangleSweepResult SweepTriangle(const btVector3& a, const btVector3& b, btScalar radius, const btVector3& motion,
                                  const btVector3* t, btScalar limit, TriangleSweepHit& hit) {
    const btVector3 e[3] = {t[1] - t[0], t[2] - t[1], t[0] - t[2]};
    const btVector3 n = e[0].cross(t[2] - t[0]);
    if (n.length2() <= SIMD_EPSILON * e[0].length2() * e[2].length2()) return TriangleSweepResult::Undecided;
    const btVector3 corners[4] = {a, b, a + motion, b + motion};
    if (SweepStaysClear(corners, t, n, radius + kSweepTouching + btScalar(1e-4))) return TriangleSweepResult::Miss;
    const btVector3 unitNormal = n.normalized();
    btVector3 onSegment, onTriangle;
    if (!ClosestOfSegmentAndTriangle(a, b, t, n, onSegment, onTriangle)) return TriangleSweepResult::Undecided;
    btVector3 away = onSegment - onTriangle;
    const btScalar distance = away.length();
    if (distance <= SIMD_EPSILON) return TriangleSweepResult::Undecided;
    if (distance - radius <= kSweepTouching) {
        // Touching at the start: met at once when moving closer.
        const btVector3 normal = ContactNormal(away, distance, unitNormal);
        if (-motion.dot(normal) <= kClosing * motion.length()) return TriangleSweepResult::Miss;
        hit = {0, normal, onTriangle};
        return TriangleSweepResult::Hit;
    }

    const btVector3 u = b - a;
    const bool round = u.length2() > SIMD_EPSILON;
    btScalar first = kNoEntry;
    const auto take = [&first](btScalar f) { first = std::min(first, f); };
    // Each end of the segment against the triangle's face, edges and corners.
    for (const btVector3* end : {&a, &b}) {
        take(RayEntersFace(*end, motion, t[0], e[0], t[2] - t[0], radius, true));
        for (int i = 0; i < 3; ++i) {
            take(RayEntersCylinder(*end, motion, t[i], t[(i + 1) % 3], radius));
            take(RayEntersSphere(*end, motion, t[i], radius));
        }
        if (!round) break;
    }
    // The segment's length against each edge and corner.
    if (round)
        for (int i = 0; i < 3; ++i) {
            take(RayEntersFace(a, motion, t[i], e[i], -u, radius, false));
            take(RayEntersCylinder(a, motion, t[i], t[i] - u, radius));
        }
    if (!(first < limit)) return TriangleSweepResult::Miss;

    // The normal and point from the closest points at the moment of contact, where the
    // two lie the radius apart.
    const btVector3 step = motion * first;
    if (!ClosestOfSegmentAndTriangle(a + step, b + step, t, n, onSegment, onTriangle))
        return TriangleSweepResult::Undecided;
    away = onSegment - onTriangle;
    const btScalar apart = away.length();
    if (apart <= SIMD_EPSILON) return TriangleSweepResult::Undecided;
    hit = {first, ContactNormal(away, apart, unitNormal), onTriangle};
    return TriangleSweepResult::Hit;
}

TriangleSweepResult SweepSegment(const btVector3& a, const btVector3& b, btScalar radius, const btVector3& motion,
                                 const btVector3& p, const btVector3& q, btScalar limit, TriangleSweepHit& hit) {
    btVector3 onMoving, onResting;
    ClosestOfSegments(a, b, p, q, onMoving, onResting);
    btVector3 away = onMoving - onResting;
    btScalar distance = away.length();
    if (distance <= SIMD_EPSILON) return TriangleSweepResult::Undecided;
    if (distance - radius <= kSweepTouching) {
        away /= distance;
        if (-motion.dot(away) <= kClosing * motion.length()) return TriangleSweepResult::Miss;
        hit = {0, away, onResting};
        return TriangleSweepResult::Hit;
    }
    // A ray from a against the parallelogram the resting segment sweeps back along the
    // moving one, grown by the radius: its faces, its edges and its corners.
    const btVector3 u = b - a;
    btScalar first = RayEntersFace(a, motion, p, q - p, -u, radius, false);
    first = std::min({first, RayEntersCylinder(a, motion, p, q, radius), RayEntersCylinder(b, motion, p, q, radius),
                      RayEntersCylinder(a, motion, p, p - u, radius), RayEntersCylinder(a, motion, q, q - u, radius)});
    for (const btVector3* end : {&a, &b})
        first = std::min({first, RayEntersSphere(*end, motion, p, radius), RayEntersSphere(*end, motion, q, radius)});
    if (!(first < limit)) return TriangleSweepResult::Miss;
    const btVector3 step = motion * first;
    ClosestOfSegments(a + step, b + step, p, q, onMoving, onResting);
    away = onMoving - onResting;
    distance = away.length();
    if (distance <= SIMD_EPSILON) return TriangleSweepResult::Undecided;
    hit = {first, away / distance, onResting};
    return TriangleSweepResult::Hit;
}

}  // namespace engine
