#pragma once
// A model on a scene object: the node tree of a model file, built as scene objects
// below this one, with its meshes drawn by mesh shapes (one per primitive, with the
// file's material; skinned ones follow their joints) and its clips offered to an
// animator on the same object. In a scene or template file:
//   {"class": "Model", "asset": "models/soldier.glb"}
// A node is found by its path below the object ("Armature/Hips/Spine/Hand_R"), in a
// scene file's references too, since the nodes are built when the asset is set, and
// anything may be placed under one (a weapon in a hand).
#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/LoadContext.h"
#include "engine/json/JsonFwd.h"
#include "engine/model/ModelAsset.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A model file named in a scene: read (and checked) while the scene loads.
struct ModelFile {
    std::string path;
    std::shared_ptr<const ModelAsset> asset;
};
std::string ReadValue(const Json& j, ModelFile& out, LoadContext& ctx);

class Model : public Component, public ClipSource {
public:
    static void Describe(ClassBuilder<Model>& c);

    const ModelFile& asset() const { return asset_; }
    // Replaces the nodes built for the last asset (destroyed at the end of the frame)
    // with the new asset's, at once.
    void setAsset(ModelFile file);

    // The object built for node `i` of the asset, or nullptr.
    SceneObject* node(size_t i) const { return i < nodes_.size() ? nodes_[i].get() : nullptr; }

    std::shared_ptr<const AnimationClip> clip(std::string_view name) const override;

private:
    void build();

    ModelFile asset_;
    std::vector<Handle<SceneObject>> nodes_;
};

}  // namespace engine
