// Look-ups across every loaded scene.
#include "engine/core/Engine.h"

#include "engine/core/SceneObject.h"

namespace engine {

// The scene kept_ points to counts as loaded only while it has root objects; the others are listed
// even when empty, in the order of scenes_.
std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s.get() != kept_ || s->rootCount() > 0) out.push_back(s.get());
    return out;
}

// Scenes are asked in list order and the first match ends the search, so an earlier scene wins
// over a later one.
SceneObject* Engine::findActive(std::string_view ending) const {
    for (Scene* s : loadedScenes())
        if (SceneObject* o = s->findActive(ending)) return o;
    return nullptr;
}

SceneObject* Engine::findAny(std::string_view ending) const {
    for (Scene* s : loadedScenes())
        if (SceneObject* o = s->findAny(ending)) return o;
    return nullptr;
}

// Keeps one list per tag, an empty result included, and rescans the scenes only when the list is
// not fresh or treeOrder_ has moved on. The reference is to the stored list, which a later call
// for the same tag may refill.
const std::vector<Handle<SceneObject>>& Engine::tagged(std::string_view tag) const {
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) it = tagged_.emplace(std::string(tag), TaggedObjects{}).first;
    TaggedObjects& list = it->second;
    if (!list.fresh || list.order != treeOrder_) {
        list.objects.clear();
        for (Scene* s : loadedScenes())
            s->forEach([&](SceneObject* o) {
                if (o->tag() == tag) list.objects.push_back(o->handle());
            });
        list.fresh = true;
        list.order = treeOrder_;
    }
    return list.objects;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
    // The stored list is not filtered by activity, and its objects may have died or changed tag
    // since the scan, so each is checked again.
    for (const Handle<SceneObject>& h : tagged(tag))
        if (SceneObject* o = h.get(); o && o->activeInTree() && o->tag() == tag) return o;
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const Handle<SceneObject>& h : tagged(tag))
        if (SceneObject* o = h.get(); o && o->activeInTree() && o->tag() == tag) out.push_back(o);
    return out;
}

}  // namespace engine
