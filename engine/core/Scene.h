#pragma once
// A scene: a named set of root objects, loaded from a scene file of the build list
// or made in code. The engine keeps one scene for objects that survive scene loads.
#include "engine/core/SceneObject.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();

    const std::string& name() const { return name_; }
    // Index in the build list, or -1.
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return *engine_; }

    size_t rootCount() const { return roots_.size(); }
    SceneObject* root(size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }

    // Creates an active root object (or the last child of `parent`).
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);

    // An active object whose path ends in `pathEnding` ("Canvas", "Background/StartGame";
    // "/Canvas" only a root), in scene order; nullptr if none.
    SceneObject* findActive(std::string_view pathEnding) const;
    // The same, also among inactive objects.
    SceneObject* findAny(std::string_view pathEnding) const;
    // The object at an exact path from the roots ("Canvas/pag_Protocol/btn_ok").
    SceneObject* findExact(std::string_view path) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;

    // Visits every object depth first (parents before children, in child order).
    template <class F>
    void forEach(F&& f) const {
        for (auto& r : roots_) visit(r.get(), f);
    }

private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* findFirst(const std::function<bool(const SceneObject&)>& match) const;
    static SceneObject* findFirstUnder(SceneObject* o, const std::function<bool(const SceneObject&)>& match);
    template <class F>
    static void visit(SceneObject* o, F& f) {
        f(o);
        for (size_t i = 0; i < o->childCount(); ++i) visit(o->child(i), f);
    }

    Engine* engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    bool live_ = true;  // objects in it are part of the running game
};

// True if the names of `o` and its parents end with the names in `pathEnding`.
bool PathEndsWith(const SceneObject& o, std::string_view pathEnding);

}  // namespace engine
