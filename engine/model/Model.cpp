/*
 * Turns a loaded model asset into live scene objects. ReadValue fetches the shared asset through
 * Models while a scene loads; setAsset then drops the old objects, stores the new file and runs
 * build. The handles in nodes_ keep the order of the asset's node list, so the node, parent and
 * joint indices of the asset address them directly.
 */
#include "engine/model/Model.h"

#include "engine/animation/Animator.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/model/Models.h"
#include "engine/render/MeshShape.h"
#include "engine/render/Skin.h"

namespace engine {

std::string ReadValue(const Json& j, ModelFile& out, LoadContext& ctx) {
    if (!j.is_string()) return "the path of a model file (.glb) under assets/";
    std::string error;
    auto asset = ctx.engine().service<Models>().model(j.get<std::string>(), error);
    if (!asset) return "a model file that loads (" + error + ")";
    out = {j.get<std::string>(), std::move(asset)};
    return {};
}

void Model::Describe(ClassBuilder<Model>& c) { c.field("asset", &Model::asset, &Model::setAsset); }

void Model::setAsset(ModelFile file) {
    // Only nodes still directly below this object are destroyed here; one moved under another
    // parent is not, and a handle whose object is gone is skipped.
    for (auto& n : nodes_)
        if (n && n->parent() == &object()) n->destroy();
    nodes_.clear();
    asset_ = std::move(file);
    build();
    // Comes last, so that an animator asking for clips again already gets those of the new asset.
    if (auto* a = object().get<Animator>()) a->clipsChanged();
}

std::shared_ptr<const AnimationClip> Model::clip(std::string_view name) const {
    return asset_.asset ? asset_.asset->clip(name) : nullptr;
}

void Model::build() {
    const ModelAsset* a = asset_.asset.get();
    if (!a) return;
    for (const ModelNode& n : a->nodes) {
        // Parents come before their children in the asset, so the parent's handle is already in
        // nodes_; -1 puts the node directly below this object.
        SceneObject* parent = n.parent >= 0 ? nodes_[static_cast<size_t>(n.parent)].get() : &object();
        SceneObject* o = object().scene().createObject(n.name, parent);
        o->setLocalPosition(n.position);
        o->setLocalRotation(n.rotation);
        o->setLocalScale(n.scale);
        nodes_.push_back(o->handle());
    }
    // Meshes after every node exists: a skin's joints may lie anywhere in the tree.
    for (size_t i = 0; i < a->nodes.size(); ++i) {
        const ModelNode& n = a->nodes[i];
        if (n.mesh < 0) continue;
        const ModelMesh& mesh = a->meshes[static_cast<size_t>(n.mesh)];
        for (size_t p = 0; p < mesh.primitives.size(); ++p) {
            auto* shape = nodes_[i]->add<MeshShape>();
            // Primitive 0 of a mesh "Body" in models/soldier.glb gets the path
            // "models/soldier.glb#Body/0".
            shape->mesh = {asset_.path + "#" + mesh.name + "/" + std::to_string(p), mesh.primitives[p].mesh};
            shape->material = mesh.primitives[p].material;
            if (n.skin < 0 || !mesh.primitives[p].mesh->skinned()) continue;
            const ModelSkin& skin = a->skins[static_cast<size_t>(n.skin)];
            for (int j : skin.joints) shape->skin.joints.push_back(nodes_[static_cast<size_t>(j)]);
            shape->skin.inverseBind = skin.inverseBind;
        }
    }
}

}  // namespace engine
