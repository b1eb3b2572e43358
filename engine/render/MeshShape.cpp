/*
 * Reads mesh fields from scene JSON and picks the mesh to draw. Both ReadValue overloads return an
 * empty string on success, or else a phrase that completes "expected ...". Meshes from files and
 * built-in shapes come shared from RenderAssets, while a mesh made from a vertex list belongs to
 * its component and is kept until setVertices marks it out of date.
 */
#include "engine/render/MeshShape.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/LoadContext.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/render/RenderAssets.h"

namespace engine {

std::string ReadValue(const Json& j, MeshFile& out, LoadContext& ctx) {
    if (!j.is_string()) return "the path of a mesh file (OBJ) under assets/";
    std::string error;
    auto mesh = ctx.engine().service<RenderAssets>().mesh(j.get<std::string>(), error);
    if (!mesh) return "a mesh file that loads (" + error + ")";
    out = {j.get<std::string>(), std::move(mesh)};
    return {};
}

std::string ReadValue(const Json& j, MeshKind& out, LoadContext&) {
    if (!j.is_string() || !MeshKindFromName(j.get<std::string>(), out))
        return "a shape: \"box\", \"sphere\", \"capsule\", \"cylinder\", \"plane\" or \"cone\"";
    return {};
}

void MeshShape::Describe(ClassBuilder<MeshShape>& c) {
    c.field("shape", &MeshShape::shape)
        .field("mesh", &MeshShape::mesh)
        .field("vertices", &MeshShape::vertices)
        .field("triangles", &MeshShape::triangles)
        .field("material", &MeshShape::material)
        .field("castShadows", &MeshShape::castShadows);
}

std::shared_ptr<const Mesh> MeshShape::drawnMesh() {
    if (mesh.mesh) return mesh.mesh;
    if (vertices.empty()) return engine().service<RenderAssets>().shape(shape);
    if (verticesChanged_) {
        // Cleared before the build, so a list that fails is reported a single time and not on each
        // draw.
        verticesChanged_ = false;
        auto m = std::make_shared<Mesh>();
        if (std::string err = MeshFromVertices(vertices, triangles, *m); !err.empty()) {
            reportErrorf("expected {}", err);
            // With m empty, built_ becomes null below, and a mesh from an earlier good list is not
            // drawn in its place.
            m.reset();
        }
        built_ = std::move(m);
    }
    return built_;
}

void MeshShape::setVertices(std::vector<Vec3> v, std::vector<int> t) {
    vertices = std::move(v);
    triangles = std::move(t);
    verticesChanged_ = true;
}

Material& MeshShape::ownMaterial() {
    return OwnCopy(material, ownCopy_);
}

}  // namespace engine
