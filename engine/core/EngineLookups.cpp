// Look-ups across every loaded scene.
#include "engine/core/Engine.h"

#include "engine/core/SceneObject.h"

namespace engine {

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s.get() != kept_ || s->rootCount() > 0) out.push_back(s.get());
    return out;
}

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

SceneObject* Engine::findWithTag(std::string_view tag) const {
    for (Scene* s : loadedScenes())
        if (SceneObject* o = s->findWithTag(tag)) return o;
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (Scene* s : loadedScenes()) {
        auto part = s->findAllWithTag(tag);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace engine
