/*
 * Creates the objects of one scene as a tree and searches that tree by path, name or tag. Root
 * objects are owned by roots_ and the others by their parent's children_, so the pointers handed
 * out are borrowed. The searches built on forEach keep the first match in its order and yield
 * nullptr, or an empty list, when nothing matches.
 */
#include "engine/Scene.h"

#include "engine/Engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

// An object belongs to the scene of its parent, so a parent from another scene passes the call on
// to that scene.
SceneObject* Scene::createObject(std::string name, SceneObject* parent) {
    if (parent && &parent->scene() != this) return parent->scene().createObject(std::move(name), parent);
    std::unique_ptr<SceneObject> o(new SceneObject(*engine_, *this, std::move(name)));
    SceneObject* raw = o.get();
    raw->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(o));
    // Runs last, once the object is linked to its parent and owned by the tree.
    raw->refreshActivity();
    return raw;
}

// Compares whole names from the last part upwards: "Arm/Hand" checks the object against "Hand",
// then its parent against "Arm". Running out of parents first is a mismatch.
bool PathEndsWith(const SceneObject& o, std::string_view ending) {
    const SceneObject* cur = &o;
    while (true) {
        const size_t slash = ending.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? ending : ending.substr(slash + 1);
        if (!cur || cur->name() != last) return false;
        if (slash == std::string_view::npos) return true;
        ending = ending.substr(0, slash);
        cur = cur->parent();
    }
}

SceneObject* Scene::findActive(std::string_view ending) const {
    SceneObject* found = nullptr;
    forEach([&](SceneObject* o) {
        if (!found && o->activeInTree() && PathEndsWith(*o, ending)) found = o;
    });
    return found;
}

SceneObject* Scene::findAny(std::string_view ending) const {
    SceneObject* found = nullptr;
    forEach([&](SceneObject* o) {
        if (!found && PathEndsWith(*o, ending)) found = o;
    });
    return found;
}

SceneObject* Scene::findExact(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // Roots may share a name, so a root whose subtree lacks the rest of the path does not end the
    // search.
    for (auto& r : roots_)
        if (r->name() == first)
            if (SceneObject* o = slash == std::string_view::npos ? r.get() : r->findPath(path.substr(slash + 1)))
                return o;
    return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    forEach([&](SceneObject* o) {
        if (!found && o->activeInTree() && o->tag() == tag) found = o;
    });
    return found;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    forEach([&](SceneObject* o) {
        if (o->activeInTree() && o->tag() == tag) out.push_back(o);
    });
    return out;
}

}  // namespace engine
