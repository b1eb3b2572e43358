/*
 * Adds objects to a scene's tree and searches it by name path, tag or predicate. The scene owns
 * its roots and each object owns its children, so the returned pointers are borrowed. Searches go
 * depth first with parents before children, so the first match in scene order wins.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

SceneObject* Scene::createObject(std::string name, SceneObject* parent) {
    // Handed to the parent's own scene, so that an object and its parent agree on the scene they
    // belong to.
    if (parent && &parent->scene() != this) return parent->scene().createObject(std::move(name), parent);
    std::unique_ptr<SceneObject> o(new SceneObject(*engine_, *this, std::move(name)));
    SceneObject* raw = o.get();
    raw->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(o));
    // Must follow the linking above, because activity is derived from the parent, or from the
    // scene for a root.
    raw->refreshActivity();
    return raw;
}

bool PathEndsWith(const SceneObject& o, std::string_view ending) {
    // A leading "/" anchors the path at a root: "/Canvas" is only a root named Canvas.
    const bool fromRoot = ending.starts_with('/');
    if (fromRoot) ending.remove_prefix(1);
    // Names are matched from the last one upwards: for "Background/StartGame" the object must be
    // StartGame and its parent Background. With a leading "/", Background must also have no
    // parent.
    const SceneObject* cur = &o;
    while (true) {
        const size_t slash = ending.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? ending : ending.substr(slash + 1);
        if (!cur || cur->name() != last) return false;
        if (slash == std::string_view::npos) return !fromRoot || !cur->parent();
        ending = ending.substr(0, slash);
        cur = cur->parent();
    }
}

SceneObject* Scene::findFirst(const std::function<bool(const SceneObject&)>& match) const {
    for (auto& r : roots_)
        if (SceneObject* o = findFirstUnder(r.get(), match)) return o;
    return nullptr;
}

SceneObject* Scene::findFirstUnder(SceneObject* o, const std::function<bool(const SceneObject&)>& match) {
    if (match(*o)) return o;
    for (size_t i = 0; i < o->childCount(); ++i)
        if (SceneObject* found = findFirstUnder(o->child(i), match)) return found;
    return nullptr;
}

SceneObject* Scene::findActive(std::string_view ending) const {
    return findFirst([&](const SceneObject& o) { return o.activeInTree() && PathEndsWith(o, ending); });
}

SceneObject* Scene::findAny(std::string_view ending) const {
    return findFirst([&](const SceneObject& o) { return PathEndsWith(o, ending); });
}

SceneObject* Scene::findExact(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // Roots may share a name, so one that lacks the rest of the path does not end the search. An
    // empty path matches only a root with an empty name.
    for (auto& r : roots_)
        if (r->name() == first)
            if (SceneObject* o = slash == std::string_view::npos ? r.get() : r->findPath(path.substr(slash + 1)))
                return o;
    return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    return findFirst([&](const SceneObject& o) { return o.activeInTree() && o.tag() == tag; });
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    forEach([&](SceneObject* o) {
        if (o->activeInTree() && o->tag() == tag) out.push_back(o);
    });
    return out;
}

}  // namespace engine
