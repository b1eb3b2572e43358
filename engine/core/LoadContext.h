#pragma once
// The context of one object tree being built from a file: field readers defer their
// object references to it, to be resolved once every object exists.
#include <functional>
#include <utility>
#include <type_traits>
#include <string>
#include <vector>

namespace engine {

class ClassRegistry;
class Engine;
class SceneObject;
struct SceneFile;

// What field readers need while an object tree is built.
class LoadContext {
public:
    LoadContext(Engine& engine, const SceneFile& file, std::string fileName)
        : engine_(engine), file_(file), fileName_(std::move(fileName)) {}
    Engine& engine() const { return engine_; }
    const ClassRegistry& classes() const;
    // Resolve `path` once every object exists and hand the object to `assign`
    // (nullptr for an empty path). `assign` returns false if the object is unsuitable;
    // `expected` then says what was expected.
    void defer(std::string path, std::function<bool(SceneObject*)> assign, std::string expected);
    const std::string& place() const { return place_; }
    // A problem that leaves the object built (a field that stays empty): one error
    // line "<file>: <place>: <what>".
    void problem(const std::string& what) const;
    void setPlace(std::string place) { place_ = std::move(place); }

private:
    friend class ObjectBuilder;
    struct Deferred {
        std::string path;
        std::string place;
        std::function<bool(SceneObject*)> assign;
        std::string expected;
    };
    Engine& engine_;
    const SceneFile& file_;
    std::string fileName_;
    std::string place_;
    std::vector<Deferred> deferred_;
};

// Values whose reader hands an object reference on to the context, to be resolved
// after the whole file is read: they must be read into their final place, never into
// a copy (specialised beside each such type).
template <class V>
struct ResolvedLater : std::false_type {};

}  // namespace engine
