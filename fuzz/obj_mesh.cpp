// OBJ mesh files as the renderer and the mesh colliders read them.
#include "fuzz/support/FuzzSupport.h"

#include "engine/render/Mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Mesh mesh;
    if (!engine::ReadObjMesh(fuzzing::Text(data, size), mesh).empty()) return 0;
    // What the reader made holds together: every index names a vertex, and every
    // vertex has its normal and its texture place.
    if (mesh.indices.size() % 3 != 0 || mesh.normals.size() != mesh.positions.size() ||
        mesh.uvs.size() != mesh.positions.size())
        __builtin_trap();
    for (uint32_t i : mesh.indices)
        if (i >= mesh.positions.size()) __builtin_trap();
    return 0;
}
