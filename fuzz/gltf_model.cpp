// Model files (.glb) through the glTF reader. What it lets through keeps the promises
// the rest of the engine builds on: parents before children, indices in range, every
// skinned vertex on joints of its skin, every clip's keys in time order.
#include "fuzz/support/FuzzSupport.h"

#include "engine/model/GltfReader.h"
#include "engine/render/Skin.h"
#include "engine/render/TextureCache.h"

#include <cstdlib>

namespace {

// abort works in every build, while an assert would vanish under NDEBUG, so a broken promise ends
// the run as a crash.
void Check(bool promise) {
    if (!promise) std::abort();
}

// Key times must strictly increase, so two keys at the same time fail too. Starting at 1 lets a
// track with no key or a single key pass.
template <class K>
void InOrder(const std::vector<K>& keys) {
    for (size_t i = 1; i < keys.size(); ++i) Check(keys[i].time > keys[i - 1].time);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made on the first input and kept for the later ones, so they share one texture cache.
    static std::unique_ptr<engine::Engine> e = fuzzing::QuietEngine();
    std::string error;
    const auto asset = engine::ReadGltf(fuzzing::Text(data, size), "fuzz.glb", e->service<engine::TextureCache>(), error);
    if (!asset) return 0;
    const auto& nodes = asset->nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
        // A negative parent marks a root, so node 0 has to be one. The cast keeps the comparison
        // signed; as unsigned, -1 would become a huge number and fail.
        Check(nodes[i].parent < static_cast<int>(i));
        Check(nodes[i].mesh < static_cast<int>(asset->meshes.size()));
        Check(nodes[i].skin < static_cast<int>(asset->skins.size()));
        if (nodes[i].mesh < 0 || nodes[i].skin < 0) continue;
        // A vertex's joint numbers count within its skin's own list, not the node list: with 2
        // joints, only 0 and 1 pass, in all four slots whatever their weight.
        const size_t joints = asset->skins[static_cast<size_t>(nodes[i].skin)].joints.size();
        for (const auto& p : asset->meshes[static_cast<size_t>(nodes[i].mesh)].primitives)
            for (const auto& j : p.mesh->joints)
                for (int k = 0; k < 4; ++k) Check(j[k] < joints);
    }
    for (const auto& mesh : asset->meshes)
        for (const auto& p : mesh.primitives) {
            Check(p.mesh && p.material && p.mesh->indices.size() % 3 == 0);
            // With equal lengths, an index that is in range for the positions is in range for
            // normals and uvs too.
            Check(p.mesh->normals.size() == p.mesh->positions.size() && p.mesh->uvs.size() == p.mesh->positions.size());
            for (uint32_t i : p.mesh->indices) Check(i < p.mesh->positions.size());
        }
    for (const auto& skin : asset->skins) {
        Check(skin.joints.size() <= engine::Skin::kMaxJoints && skin.inverseBind.size() == skin.joints.size());
        for (int j : skin.joints) Check(j >= 0 && static_cast<size_t>(j) < nodes.size());
    }
    for (const auto& clip : asset->clips)
        for (const auto& t : clip->tracks) {
            InOrder(t.position);
            InOrder(t.rotation);
            InOrder(t.scale);
        }
    return 0;
}
