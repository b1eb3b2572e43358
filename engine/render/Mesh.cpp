/*
 * Builds indexed triangle meshes from three sources: generated shapes, plain vertex lists and OBJ
 * text. MakeMesh() composes the shapes from flat quads or from a profile turned about the Y axis.
 * MeshFromVertices() and ReadObjMesh() check their input, fill a local mesh and move it to the
 * caller only on success, so a failed call leaves the old mesh as it was. Shapes with curved
 * sides, vertex lists and OBJ files lacking normals get theirs from ComputeNormals(), which needs
 * final positions and final corner order.
 */
#include "engine/render/Mesh.h"

#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// `u` and `v` are the full edges from `corner`, and their order decides which side is the front.
// For the -Z face of the box, u = (1, 0, 0) and v = (0, 1, 0) give v x u = (0, 0, -1); swapping
// them would turn the face inwards.
void AddQuad(Mesh& m, Vec3 corner, Vec3 u, Vec3 v) {
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    const Vec3 n = glm::normalize(glm::cross(v, u));
    const Vec3 corners[4] = {corner, corner + u, corner + u + v, corner + v};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(n);
        m.uvs.push_back(uvs[i]);
    }
    // The face's outward normal is v x u; a triangle (a, b, c) faces along
    // (b - a) x (c - a), hence the order 0-2-1.
    for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) m.indices.push_back(base + i);
}

// The faces share no vertices, giving 24 positions and 36 indices, because each corner needs a
// separate normal and texture coordinate for the three faces that meet there.
Mesh MakeBox() {
    Mesh m;
    const float h = 0.5f;
    AddQuad(m, {-h, -h, -h}, {1, 0, 0}, {0, 1, 0});   // -Z
    AddQuad(m, {h, -h, h}, {-1, 0, 0}, {0, 1, 0});    // +Z
    AddQuad(m, {-h, -h, h}, {0, 0, -1}, {0, 1, 0});   // -X
    AddQuad(m, {h, -h, -h}, {0, 0, 1}, {0, 1, 0});    // +X
    AddQuad(m, {-h, h, -h}, {1, 0, 0}, {0, 0, 1});    // +Y
    AddQuad(m, {-h, -h, h}, {1, 0, 0}, {0, 0, -1});   // -Y
    return m;
}

// A surface of revolution about Y: `profile` gives (radius, height) from the bottom
// up; flat caps are added where the profile starts or ends off the axis.
Mesh MakeRevolved(const std::vector<Vec2>& profile, int segments) {
    Mesh m;
    // The profile needs at least two points, since the v coordinate divides by rings - 1, and
    // `segments` must be positive.
    const int rings = static_cast<int>(profile.size());
    // Each ring holds segments + 1 vertices: the last repeats the first position with u = 1, so
    // the texture does not run backwards over the closing strip.
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * s / segments;
            m.positions.push_back({profile[r].x * std::cos(a), profile[r].y, profile[r].x * std::sin(a)});
            m.uvs.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / (rings - 1)});
        }
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // `a` and `b` are neighbours on one ring, `c` and `d` the vertices above them. With 24
            // segments a ring takes 25 slots, so r = 1, s = 2 gives a = 27, b = 28, c = 52, d =
            // 53.
            const uint32_t a = r * (segments + 1) + s, b = a + 1, c = a + segments + 1, d = c + 1;
            for (uint32_t i : {a, c, b, b, c, d}) m.indices.push_back(i);
        }
    // Caps get their own rim vertices. Sharing the wall's would make ComputeNormals() blend both
    // directions and round off the edge. `ny` only picks the corner order, and through it the side
    // the cap faces.
    auto cap = [&](Vec2 edge, float ny) {
        const uint32_t centre = static_cast<uint32_t>(m.positions.size());
        m.positions.push_back({0, edge.y, 0});
        m.uvs.push_back({0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * s / segments;
            m.positions.push_back({edge.x * std::cos(a), edge.y, edge.x * std::sin(a)});
            m.uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = centre + 1 + s, b = a + 1;
            if (ny > 0) {
                for (uint32_t i : {centre, b, a}) m.indices.push_back(i);
            } else {
                for (uint32_t i : {centre, a, b}) m.indices.push_back(i);
            }
        }
    };
    if (profile.front().x > 0) cap(profile.front(), -1);
    if (profile.back().x > 0) cap(profile.back(), 1);
    ComputeNormals(m);
    return m;
}

Mesh MakeSphereLike(float radius, float halfMiddle, int segments, int rings) {
    // Two hemispheres of `rings` steps each, pulled apart by `halfMiddle`.
    std::vector<Vec2> profile;
    // The rings run from the bottom pole to the equator, then from the equator to the top pole.
    // The equator is listed twice: the band between the two copies is the capsule's straight wall,
    // and for a sphere (`halfMiddle` 0) it has no area and adds nothing to the normals.
    for (int i = 0; i <= rings; ++i) {
        const float a = -kPi / 2 + kPi / 2 * i / rings;
        profile.push_back({radius * std::cos(a), radius * std::sin(a) - halfMiddle});
    }
    for (int i = 0; i <= rings; ++i) {
        const float a = kPi / 2 * i / rings;
        profile.push_back({radius * std::cos(a), radius * std::sin(a) + halfMiddle});
    }
    // Rounding can leave the cosine at the poles slightly off zero; an exact 0 puts them on the
    // axis and keeps MakeRevolved() from adding caps.
    profile.front().x = profile.back().x = 0;
    return MakeRevolved(profile, segments);
}

Mesh MakePlane() {
    Mesh m;
    AddQuad(m, {-5, 0, -5}, {10, 0, 0}, {0, 0, 10});
    return m;
}

}  // namespace

Mesh MakeMesh(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box: return MakeBox();
        case MeshKind::Sphere: return MakeSphereLike(0.5f, 0, 24, 8);
        case MeshKind::Capsule: return MakeSphereLike(0.5f, 0.5f, 24, 6);
        case MeshKind::Cylinder: return MakeRevolved({{0.5f, -1}, {0.5f, 1}}, 24);
        case MeshKind::Plane: return MakePlane();
        case MeshKind::Cone: return MakeRevolved({{0.5f, -0.5f}, {0, 0.5f}}, 24);
    }
    // Reached only by a value outside the enumerators.
    return MakeBox();
}

namespace {
constexpr std::pair<MeshKind, const char*> kKindNames[] = {
    {MeshKind::Box, "box"},         {MeshKind::Sphere, "sphere"}, {MeshKind::Capsule, "capsule"},
    {MeshKind::Cylinder, "cylinder"}, {MeshKind::Plane, "plane"},   {MeshKind::Cone, "cone"}};
}

bool MeshKindFromName(std::string_view name, MeshKind& out) {
    for (auto& [kind, n] : kKindNames)
        if (name == n) {
            out = kind;
            return true;
        }
    return false;
}

const char* MeshKindName(MeshKind kind) {
    for (auto& [k, n] : kKindNames)
        if (k == kind) return n;
    return "box";
}

// Every index must be below positions.size(), as none is checked here. The cross product's length
// is twice the triangle's area, so summing before normalising lets larger triangles weigh more:
// areas 2 and 1 count as 4 and 2.
void ComputeNormals(Mesh& mesh) {
    mesh.normals.assign(mesh.positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // A triangle (a, b, c) faces outward along (b - a) x (c - a).
        const Vec3 n = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        mesh.normals[a] += n;
        mesh.normals[b] += n;
        mesh.normals[c] += n;
    }
    // Vertices that no triangle uses, or whose sum cancels out, would give NaN when normalised;
    // they point up instead.
    for (Vec3& n : mesh.normals) n = glm::length(n) > 1e-12f ? glm::normalize(n) : Vec3(0, 1, 0);
}

std::string MeshFromVertices(const std::vector<Vec3>& vertices, const std::vector<int>& triangles, Mesh& out) {
    Mesh m;
    m.positions = vertices;
    m.uvs.assign(vertices.size(), Vec2(0));
    // Without triangles the vertices are taken in order, so six make (0, 1, 2) and (3, 4, 5). Two
    // empty lists pass and give an empty mesh.
    if (triangles.empty()) {
        if (vertices.size() % 3 != 0) return "a number of vertices that is a multiple of 3 (no triangles given)";
        for (uint32_t i = 0; i < vertices.size(); ++i) m.indices.push_back(i);
    } else {
        if (triangles.size() % 3 != 0) return "triangles: a number of indices that is a multiple of 3";
        for (size_t i = 0; i < triangles.size(); ++i) {
            // The sign is tested first, because a negative index cast to size_t would become a
            // huge number.
            if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size())
                return "triangles[" + std::to_string(i) + "]: an index of a vertex (0 to " +
                       std::to_string(vertices.size()) + " - 1), not " + std::to_string(triangles[i]);
            m.indices.push_back(static_cast<uint32_t>(triangles[i]));
        }
    }
    ComputeNormals(m);
    out = std::move(m);
    return {};
}

namespace {

// Splits off the next run of non-blank characters.
std::string_view NextWord(std::string_view& rest) {
    size_t b = rest.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) {
        rest = {};
        return {};
    }
    // `rest` is left at the blank after the word, ready for the next call. Counting "\r" as a
    // blank lets files with CRLF line ends read the same.
    size_t e = rest.find_first_of(" \t\r", b);
    std::string_view w = rest.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
    rest = e == std::string_view::npos ? std::string_view{} : rest.substr(e);
    return w;
}

// The whole word must be a finite number: "1.5x" fails, and so does the empty word that NextWord()
// gives when a line is too short.
bool ParseFloat(std::string_view w, float& out) {
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && p == w.data() + w.size() && std::isfinite(out);
}

bool ParseIndex(std::string_view w, long count, long& out) {
    long v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || p != w.data() + w.size() || v == 0) return false;
    // Turns the file's index into a 0-based one; negative ones count back from the newest entry.
    // With count 5, "1" gives 0, "-1" gives 4, and "6" and "-6" fall outside.
    out = v > 0 ? v - 1 : count + v;
    return out >= 0 && out < count;
}

}  // namespace

std::string ReadObjMesh(std::string_view text, Mesh& out) {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    Mesh m;
    // Maps each combination of position, texture coordinate and normal (-1 for an absent one) to
    // its output vertex, since OBJ indexes the three separately and Mesh has one index for all. A
    // cube with 8 positions and 6 normals ends up with 24 vertices.
    std::map<std::tuple<long, long, long>, uint32_t> corners;
    bool fileNormals = true;
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::string_view key = NextWord(line);
        const std::string at = "line " + std::to_string(lineNo) + ": expected ";
        if (key == "v" || key == "vn" || key == "vt") {
            // Further values on the line, such as a third texture coordinate, are left unread.
            const int n = key == "vt" ? 2 : 3;
            float v[3] = {0, 0, 0};
            for (int i = 0; i < n; ++i)
                if (!ParseFloat(NextWord(line), v[i]))
                    return at + std::to_string(n) + " numbers after \"" + std::string(key) + "\"";
            if (key == "v") positions.push_back({v[0], v[1], v[2]});
            if (key == "vn") normals.push_back({v[0], v[1], v[2]});
            if (key == "vt") uvs.push_back({v[0], v[1]});
        } else if (key == "f") {
            std::vector<uint32_t> face;
            for (std::string_view w = NextWord(line); !w.empty(); w = NextWord(line)) {
                // v, v/vt, v//vn or v/vt/vn.
                std::string_view parts[3];
                int count = 0;
                for (size_t start = 0; count < 3;) {
                    size_t slash = w.find('/', start);
                    parts[count++] = w.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
                    if (slash == std::string_view::npos) break;
                    start = slash + 1;
                }
                long iv = -1, it = -1, in = -1;
                // Checked against the counts read so far, which is what gives negative indices
                // their meaning and why a face must follow the lines it uses.
                if (!ParseIndex(parts[0], static_cast<long>(positions.size()), iv) ||
                    (!parts[1].empty() && !ParseIndex(parts[1], static_cast<long>(uvs.size()), it)) ||
                    (!parts[2].empty() && !ParseIndex(parts[2], static_cast<long>(normals.size()), in)))
                    return at + "face corners v, v/vt, v//vn or v/vt/vn with indices of earlier lines, not \"" +
                           std::string(w) + "\"";
                // One corner without a normal is enough to have the normals of the whole mesh
                // recomputed at the end.
                if (in < 0) fileNormals = false;
                auto [pos, fresh] = corners.try_emplace({iv, it, in}, static_cast<uint32_t>(m.positions.size()));
                if (fresh) {
                    m.positions.push_back(positions[iv]);
                    m.uvs.push_back(it >= 0 ? uvs[it] : Vec2(0));
                    m.normals.push_back(in >= 0 ? normals[in] : Vec3(0));
                }
                face.push_back(pos->second);
            }
            // The fan below starts at the first corner and gives n - 2 triangles: four corners
            // become (0, 2, 1) and (0, 3, 2).
            if (face.size() < 3) return at + "a face of at least 3 corners";
            // OBJ faces are counter-clockwise on right-handed axes: mirrored here, so the
            // corner order flips to stay outward.
            for (size_t i = 1; i + 1 < face.size(); ++i)
                for (uint32_t c : {face[0], face[i + 1], face[i]}) m.indices.push_back(c);
        }
        // Other lines (groups, materials, smoothing) do not change the shape.
    }
    if (m.indices.empty()) return "line " + std::to_string(lineNo) + ": expected at least one face (\"f\" line)";
    // Mirror Z so that the file's right-handed axes land on ours.
    for (Vec3& p : m.positions) p.z = -p.z;
    for (Vec3& n : m.normals) n.z = -n.z;
    // Must follow the mirroring: the corner order is already flipped, so normals computed from the
    // unmirrored positions would point inwards.
    if (!fileNormals) ComputeNormals(m);
    out = std::move(m);
    return {};
}

}  // namespace engine
