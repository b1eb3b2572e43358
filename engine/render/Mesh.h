#pragma once
// Triangle meshes: the built-in shapes, meshes from a list of vertices, meshes read
// from Wavefront OBJ files and the meshes of models. Positions are in the object's
// own space (a skinned mesh's: the space its skin was bound in).
#include "engine/core/Math.h"

#include <glm/gtc/type_precision.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // one per position
    std::vector<Vec2> uvs;      // one per position
    // Three per triangle; a triangle (a, b, c) faces outward along (b - a) x (c - a).
    std::vector<uint32_t> indices;
    // A skinned mesh, one of each per position: up to four joints (indices into its
    // skin's joints) and their weights, which sum to 1. Empty for a rigid mesh.
    std::vector<glm::u16vec4> joints;
    std::vector<Vec4> weights;

    size_t triangleCount() const { return indices.size() / 3; }
    bool skinned() const { return !joints.empty(); }
};

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Cone };

// The built-in shapes, centred on the origin: a box of side 1, a sphere of diameter 1,
// a capsule and a cylinder of height 2 and diameter 1 along Y, a plane of 10 x 10 in
// X and Z facing +Y, a cone of height 1 and base diameter 1 with its tip up.
Mesh MakeMesh(MeshKind kind);
// "box", "sphere", "capsule", "cylinder", "plane", "cone"; false for any other name.
bool MeshKindFromName(std::string_view name, MeshKind& out);
const char* MeshKindName(MeshKind kind);

// A mesh from vertices and triangles (indices into the vertices, three per triangle;
// none: every three vertices make one). Normals are the faces' normals averaged.
// Returns the error (what was expected) or empty.
std::string MeshFromVertices(const std::vector<Vec3>& vertices, const std::vector<int>& triangles, Mesh& out);

// Reads OBJ text ("v", "vt", "vn" and "f" lines; faces of three or more corners with
// 1-based or negative indices). Returns "line N: expected ..." or empty.
std::string ReadObjMesh(std::string_view text, Mesh& out);

// Recomputes the normals as the averages of the adjoining faces' normals.
void ComputeNormals(Mesh& mesh);

}  // namespace engine
