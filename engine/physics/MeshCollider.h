#pragma once
// A static triangle mesh (a ground, a road): triangles from `vertices` and
// `indices` (three per triangle; both faces collide), or from an OBJ mesh file under
// assets/ named by `mesh` (read like the meshes that are drawn). Static only: on a
// body it is reported in the log and left out.
#include "engine/core/LoadContext.h"
#include "engine/json/JsonFwd.h"
#include "engine/physics/Collider.h"

#include <string>
#include <vector>

namespace engine {

struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
};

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
