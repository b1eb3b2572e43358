#pragma once
// A static triangle mesh (a ground, a road): triangles from `vertices` and
// `indices` (three per triangle, counter-clockwise seen from the solid side does
// not matter: both faces collide), or from a mesh file under assets/ named by `mesh`.
// Mesh files are JSON {"vertices": [[x, y, z], ...], "indices": [i, ...]} or
// Wavefront OBJ (v and f lines; faces of more than three corners are fanned).
// Static only: on a body it is reported in the log and left out.
#include "engine/physics/Collider.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
};

// Reads a mesh file; on failure returns false with the place in the file and what
// was expected in `error` ("line 3: expected three numbers after v").
bool LoadTriangleMesh(const std::filesystem::path& file, TriangleMesh& out, std::string& error);
// The first problem of a mesh ("indices[4]: 12 is not a vertex (8 vertices)"), or empty.
std::string CheckTriangleMesh(const TriangleMesh& mesh);

// A mesh file named in a scene file, read (and checked) while the scene file is read.
struct MeshFileRef {
    std::string path;  // under assets/
    TriangleMesh mesh;
};
std::string ReadValue(const Json& j, MeshFileRef& out, LoadContext& ctx);

class MeshCollider : public Collider {
public:
    ShapeKind kind() const override { return ShapeKind::Mesh; }
    // Replaces the triangles (the mesh file is no longer used) and rebuilds the shape.
    void setMesh(TriangleMesh mesh);
    // The triangles in use: the mesh file's when one is named, else the lists.
    TriangleMesh mesh() const;
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    static void Describe(ClassBuilder<MeshCollider>& c);

private:
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
    MeshFileRef file_;
};

}  // namespace engine
