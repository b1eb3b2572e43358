// Engine::instantiate: a parsed template built into a scene. Defined by the scene
// module, which builds objects from files (ResourceStore instantiates templates with
// it); the engine's declaration is the core's.
#include "engine/core/Engine.h"

#include "engine/scene/SceneFile.h"

namespace engine {

SceneObject* Engine::instantiate(const SceneFile& file, SceneObject* parent) {
    Scene& target = parent ? parent->scene() : *active_;
    ObjectBuilder builder(*this, target, file);
    if (!builder.build(SIZE_MAX) || !builder.finish()) {
        log_.error(builder.error());
        return nullptr;
    }
    auto roots = builder.takeRoots();
    if (roots.empty()) return nullptr;
    std::unique_ptr<SceneObject> root = std::move(roots.front());
    SceneObject* raw = root.get();
    raw->parent_ = parent;
    raw->markWorldStale();  // its world transform may have been asked for while it had no parent
    (parent ? parent->children_ : target.roots_).push_back(std::move(root));
    raw->refreshActivity();
    return raw;
}

}  // namespace engine
