#pragma once
// A mesh drawn on its object with a material: a built-in shape, a mesh file or a
// list of vertices, placed by the object's transform (scale included).
#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/json/JsonFwd.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Skin.h"

#include <memory>
#include <vector>

namespace engine {

// A mesh file named in a scene: read (and checked) while the scene loads.
struct MeshFile {
    std::string path;
    std::shared_ptr<const Mesh> mesh;
};
std::string ReadValue(const Json& j, MeshFile& out, LoadContext& ctx);
// A built-in shape's name ("box", "sphere", "capsule", "cylinder", "plane", "cone").
std::string ReadValue(const Json& j, MeshKind& out, LoadContext&);

class MeshShape : public Component {
public:
    // What is drawn: the mesh file when one is set, else the vertices when there are
    // any, else the built-in shape.
    MeshKind shape = MeshKind::Box;
    MeshFile mesh;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // three indices per triangle; empty: vertices in threes
    std::shared_ptr<Material> material;
    bool castShadows = true;
    // A skinned mesh's joints (a model sets them); empty: the mesh is rigid and its
    // object places it.
    Skin skin;

    // The mesh drawn now; bad vertices are logged once and draw nothing.
    std::shared_ptr<const Mesh> drawnMesh();
    // Sets the vertices (and triangles) in code; the mesh is rebuilt on next use.
    // (The fields read once, when the mesh is first drawn.)
    void setVertices(std::vector<Vec3> v, std::vector<int> t = {});
    // A material of this shape alone: a copy of `material` made on the first call.
    Material& ownMaterial();

    static void Describe(ClassBuilder<MeshShape>& c);

private:
    std::shared_ptr<const Mesh> built_;  // from the vertices
    bool verticesChanged_ = true;
    bool ownCopy_ = false;
};

}  // namespace engine
