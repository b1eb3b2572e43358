/*
 * Turns a triangle mesh, given inline or as a mesh file, into a Bullet collision shape that owns
 * its triangles. Loading resolves a file reference through the render assets and copies its
 * positions and indices. When a shape is wanted, the chosen mesh is checked, its vertices are
 * scaled, and the result moves into storage that lives exactly as long as the shape. The same
 * check guards both file loading and shape building, and an empty string means success throughout.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/LoadContext.h"
#include "engine/json/Json.h"
#include "engine/physics/BulletMath.h"
#include "engine/render/RenderAssets.h"

namespace engine {

namespace {

// Triangle storage first, so that it exists before the shape that refers to it.
struct MeshStorage {
    // Bullet keeps these raw pointers instead of copying, so both vectors must not be resized or
    // reassigned afterwards.
    MeshStorage(std::vector<btVector3> v, std::vector<int> i) : vertices(std::move(v)), indices(std::move(i)) {
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        // The stride steps over the fourth, unused float of each btVector3.
        part.m_vertexStride = sizeof(btVector3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        array.addIndexedMesh(part, PHY_INTEGER);
    }
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
};

class OwnedMeshShape : private MeshStorage, public btBvhTriangleMeshShape {
public:
    // The base constructor builds its tree at once from the array, so the storage must already be
    // filled.
    OwnedMeshShape(std::vector<btVector3> v, std::vector<int> i)
        : MeshStorage(std::move(v), std::move(i)), btBvhTriangleMeshShape(&array, true) {}
};

}  // namespace

std::string CheckTriangleMesh(const TriangleMesh& m) {
    if (m.indices.empty()) return "no triangles";
    if (m.indices.size() % 3 != 0)
        return "indices: " + std::to_string(m.indices.size()) + " numbers, expected three per triangle";
    // With 3 vertices, index 3 is refused and 2 passes; an empty vertex list fails at the first
    // index.
    for (size_t i = 0; i < m.indices.size(); ++i)
        if (m.indices[i] < 0 || m.indices[i] >= static_cast<int>(m.vertices.size()))
            return "indices[" + std::to_string(i) + "]: " + std::to_string(m.indices[i]) + " is not a vertex (" +
                   std::to_string(m.vertices.size()) + " vertices)";
    return {};
}

std::string ReadValue(const Json& j, MeshFileRef& out, LoadContext& ctx) {
    if (!j.is_string() || j.get<std::string>().empty()) return "the path of an OBJ mesh file under assets/";
    // The drawing side reads (and keeps) mesh files; a mesh drawn and collided with is
    // read once.
    std::string error;
    auto mesh = ctx.engine().service<RenderAssets>().mesh(j.get<std::string>(), error);
    if (!mesh) return "a usable mesh file; " + error;
    out.path = j.get<std::string>();
    out.mesh.vertices = mesh->positions;
    out.mesh.indices.assign(mesh->indices.begin(), mesh->indices.end());
    if (std::string problem = CheckTriangleMesh(out.mesh); !problem.empty())
        return "a usable mesh file; " + out.path + ": " + problem;
    return {};
}

void MeshCollider::Describe(ClassBuilder<MeshCollider>& c) {
    DescribeCommon(c);
    c.field("vertices", &MeshCollider::vertices_).field("indices", &MeshCollider::indices_).field("mesh", &MeshCollider::file_);
}

// A file path wins over the inline arrays.
TriangleMesh MeshCollider::mesh() const { return file_.path.empty() ? TriangleMesh{vertices_, indices_} : file_.mesh; }

void MeshCollider::setMesh(TriangleMesh mesh) {
    vertices_ = std::move(mesh.vertices);
    indices_ = std::move(mesh.indices);
    // Without this, a mesh file set earlier would still be the one mesh() returns.
    file_ = {};
    changed();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(Vec3 scale) const {
    const TriangleMesh m = mesh();
    // Inline arrays and setMesh() arrive here unchecked.
    if (const std::string problem = CheckTriangleMesh(m); !problem.empty()) {
        reportErrorf(": {}", problem);
        return nullptr;
    }
    std::vector<btVector3> vertices;
    vertices.reserve(m.vertices.size());
    // Scale is baked into the vertices, so the shape's own local scaling stays at one.
    for (Vec3 v : m.vertices) vertices.push_back(ToBt(v * scale));
    return std::make_unique<OwnedMeshShape>(std::move(vertices), m.indices);
}

}  // namespace engine
