#include "engine/physics/MeshCollider.h"

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/scene/SceneFile.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Triangle storage first, so that it exists before the shape that refers to it.
struct MeshStorage {
    MeshStorage(std::vector<btVector3> v, std::vector<int> i) : vertices(std::move(v)), indices(std::move(i)) {
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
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
    OwnedMeshShape(std::vector<btVector3> v, std::vector<int> i)
        : MeshStorage(std::move(v), std::move(i)), btBvhTriangleMeshShape(&array, true) {}
};

bool ReadObj(std::istream& in, TriangleMesh& out, std::string& error) {
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        if (tag == "v") {
            Vec3 v;
            if (!(s >> v.x >> v.y >> v.z)) {
                error = "line " + std::to_string(n) + ": expected three numbers after v";
                return false;
            }
            out.vertices.push_back(v);
        } else if (tag == "f") {
            std::vector<int> corners;
            std::string corner;
            while (s >> corner) {
                // "7", "7/1" or "7/1/3": the vertex number comes first, counted from 1
                // (negative: from the end).
                int i = 0;
                try {
                    i = std::stoi(corner);
                } catch (const std::exception&) {
                    error = "line " + std::to_string(n) + ": expected vertex numbers after f";
                    return false;
                }
                corners.push_back(i > 0 ? i - 1 : static_cast<int>(out.vertices.size()) + i);
            }
            if (corners.size() < 3) {
                error = "line " + std::to_string(n) + ": expected at least three corners after f";
                return false;
            }
            for (size_t k = 1; k + 1 < corners.size(); ++k)
                out.indices.insert(out.indices.end(), {corners[0], corners[k], corners[k + 1]});
        }
    }
    return true;
}

bool ReadJsonMesh(const std::string& text, TriangleMesh& out, std::string& error) {
    Json j = ParseJsonText(text, error);
    if (!error.empty()) return false;
    if (!j.is_object() || !j.contains("vertices") || !j.contains("indices")) {
        error = "expected an object {\"vertices\": [[x, y, z], ...], \"indices\": [...]}";
        return false;
    }
    const Json& v = j["vertices"];
    if (!v.is_array()) {
        error = "\"vertices\": expected a list of [x, y, z]";
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        const Json& p = v[i];
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
            error = "\"vertices\"[" + std::to_string(i) + "]: expected [x, y, z]";
            return false;
        }
        out.vertices.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    }
    const Json& idx = j["indices"];
    if (!idx.is_array()) {
        error = "\"indices\": expected a list of vertex numbers";
        return false;
    }
    for (size_t i = 0; i < idx.size(); ++i) {
        int k = 0;
        if (!ReadInt(idx[i], k).empty()) {
            error = "\"indices\"[" + std::to_string(i) + "]: expected a vertex number";
            return false;
        }
        out.indices.push_back(k);
    }
    return true;
}

}  // namespace

bool LoadTriangleMesh(const std::filesystem::path& file, TriangleMesh& out, std::string& error) {
    out = {};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    const bool ok = file.extension() == ".obj"
                        ? ReadObj(in, out, error)
                        : ReadJsonMesh(std::string(std::istreambuf_iterator<char>(in), {}), out, error);
    if (ok) error = CheckTriangleMesh(out);
    return error.empty();
}

std::string CheckTriangleMesh(const TriangleMesh& m) {
    if (m.indices.empty()) return "no triangles";
    if (m.indices.size() % 3 != 0)
        return "indices: " + std::to_string(m.indices.size()) + " numbers, expected three per triangle";
    for (size_t i = 0; i < m.indices.size(); ++i)
        if (m.indices[i] < 0 || m.indices[i] >= static_cast<int>(m.vertices.size()))
            return "indices[" + std::to_string(i) + "]: " + std::to_string(m.indices[i]) + " is not a vertex (" +
                   std::to_string(m.vertices.size()) + " vertices)";
    return {};
}

std::string ReadValue(const Json& j, MeshFileRef& out, LoadContext& ctx) {
    if (!j.is_string() || j.get<std::string>().empty()) return "the path of a mesh file under assets/";
    const std::filesystem::path rel = std::filesystem::path(j.get<std::string>()).lexically_normal();
    // Only files inside the assets folder.
    if (rel.is_absolute() || rel.empty() || *rel.begin() == "..")
        return "a mesh file path inside assets/, not \"" + j.get<std::string>() + "\"";
    std::string error;
    if (!LoadTriangleMesh(ctx.engine().assetsDir() / rel, out.mesh, error))
        return "a usable mesh file; " + rel.generic_string() + ": " + error;
    out.path = rel.generic_string();
    return {};
}

void MeshCollider::Describe(ClassBuilder<MeshCollider>& c) {
    DescribeCommon(c);
    c.field("vertices", &MeshCollider::vertices_).field("indices", &MeshCollider::indices_).field("mesh", &MeshCollider::file_);
}

TriangleMesh MeshCollider::mesh() const { return file_.path.empty() ? TriangleMesh{vertices_, indices_} : file_.mesh; }

void MeshCollider::setMesh(TriangleMesh mesh) {
    vertices_ = std::move(mesh.vertices);
    indices_ = std::move(mesh.indices);
    file_ = {};
    changed();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(Vec3 scale) const {
    const TriangleMesh m = mesh();
    if (const std::string problem = CheckTriangleMesh(m); !problem.empty()) {
        engine().log().errorf("{}: MeshCollider: {}", object().path(), problem);
        return nullptr;
    }
    std::vector<btVector3> vertices;
    vertices.reserve(m.vertices.size());
    for (Vec3 v : m.vertices) vertices.push_back(ToBt(v * scale));
    return std::make_unique<OwnedMeshShape>(std::move(vertices), m.indices);
}

}  // namespace engine
