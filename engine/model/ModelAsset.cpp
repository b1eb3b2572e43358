/*
 * Answers lookups on a loaded asset by walking its nodes and clips.
 */
#include "engine/model/ModelAsset.h"

namespace engine {

std::string ModelAsset::path(int node) const {
    std::string p;
    // Climbs from the node to its root, prepending names: "Spine", "Hips/Spine",
    // "Armature/Hips/Spine". A negative node gives an empty path.
    for (int i = node; i >= 0; i = nodes[static_cast<size_t>(i)].parent)
        p = p.empty() ? nodes[static_cast<size_t>(i)].name : nodes[static_cast<size_t>(i)].name + "/" + p;
    return p;
}

std::shared_ptr<const AnimationClip> ModelAsset::clip(std::string_view name) const {
    for (const auto& c : clips)
        if (c->name == name) return c;
    return nullptr;
}

}  // namespace engine
