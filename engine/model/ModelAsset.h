#pragma once
// A model as read from a glTF 2.0 binary file (GltfReader.h): its node tree, its
// meshes with their materials, its skins and its animation clips, all in the
// engine's axes. One asset is shared by every model component that shows it.
#include "engine/animation/AnimationClip.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ModelNode {
    std::string name;  // unique among its siblings, without "/"
    int parent = -1;   // index in nodes; a parent comes before its children
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    int mesh = -1;     // index in meshes, or -1
    int skin = -1;     // index in skins, or -1 (a mesh without one is rigid)
};

// One part of a mesh drawn with one material.
struct ModelPrimitive {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> material;
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

struct ModelSkin {
    std::vector<int> joints;  // node indices
    std::vector<glm::mat4> inverseBind;
};

struct ModelAsset {
    std::string file;
    std::vector<ModelNode> nodes;
    std::vector<ModelMesh> meshes;
    std::vector<ModelSkin> skins;
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    // What the file holds that is not used (a second set of texture coordinates, morph
    // targets), one line each.
    std::vector<std::string> warnings;

    // A node's path below the model's object ("Armature/Hips/Spine").
    std::string path(int node) const;
    // The clip of that name, or nullptr.
    std::shared_ptr<const AnimationClip> clip(std::string_view name) const;
};

}  // namespace engine
