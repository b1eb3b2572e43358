#pragma once
// Scene and template files (JSON). A scene file is {"objects": [ ... ]}; a template
// file is {"object": { ... }}. An object:
//   {"name": "btn_ok", "tag": "Untagged", "active": true,
//    "position": [x, y, z], "euler": [x, y, z], "scale": [x, y, z],
//    "rect": { UI rectangle fields },            (shorthand for a "UiRect" component)
//    "components": [{"class": "Button", "enabled": true, <fields>...}],
//    "children": [ ... ]}
// Object references are paths: in a scene file from the scene's roots
// ("Canvas/pag_Protocol/btn_ok"), in a template from the template's root
// ("Background/StartGame"; "." is the root itself). They are resolved once every
// object exists. Any error names the file, the place in it and what was expected,
// and nothing of the file is left half-built.
#include "engine/core/ClassRegistry.h"
#include "engine/core/LoadContext.h"
#include "engine/json/Json.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Scene;
class SceneObject;

struct SceneFile {
    std::string file;       // as given, for messages
    Json root;
    bool isTemplate = false;
    struct Node {
        const Json* json;
        int parent;          // index in nodes, -1 for a root
        std::string place;   // where it is written, for messages
    };
    std::vector<Node> nodes;  // depth first, parents before children
};

// Parses and checks the shape of a scene or template file. On failure returns
// nullptr and sets `error`.
std::unique_ptr<SceneFile> ParseSceneFile(const std::filesystem::path& path, std::string displayName,
                                          std::string& error);
std::unique_ptr<SceneFile> ParseSceneText(const std::string& text, std::string displayName, std::string& error);

// Builds the objects of a parsed file into a scene without running any lifecycle
// step, a share at a time; finish() resolves references. On any error everything
// built is thrown away.
class ObjectBuilder {
public:
    ObjectBuilder(Engine& engine, Scene& scene, const SceneFile& file);
    ~ObjectBuilder();
    // Builds up to `count` more objects; false on error (see error()).
    bool build(size_t count);
    size_t built() const { return objects_.size(); }
    size_t total() const { return file_.nodes.size(); }
    // Resolves references; false on error.
    bool finish();
    const std::string& error() const { return error_; }
    // The built roots, handed over to the caller (after finish()).
    std::vector<std::unique_ptr<SceneObject>> takeRoots();

private:
    bool fail(const std::string& place, const std::string& what);
    bool buildNode(const SceneFile::Node& node);
    bool readComponent(SceneObject& o, const Json& cj, const std::string& place);
    SceneObject* resolve(const std::string& path) const;

    Engine& engine_;
    Scene& scene_;
    const SceneFile& file_;
    LoadContext ctx_;
    std::vector<SceneObject*> objects_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::string error_;
};

}  // namespace engine
