#pragma once
// Templates by path ("UI/StartUI" is assets/UI/StartUI.json), parsed once and kept
// while something refers to them.
#include "engine/scene/SceneFile.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Engine;
class SceneObject;

class ResourceStore {
public:
    ResourceStore(Engine& engine, std::filesystem::path root) : engine_(engine), root_(std::move(root)) {}

    // The parsed template, or nullptr with the error in the log.
    std::shared_ptr<const SceneFile> load(const std::string& path);
    bool exists(const std::string& path) const;
    // Makes a copy of the template as the last child of `parent` (or a root of the
    // active scene), keeping the template's own local layout, and runs its lifecycle.
    // nullptr (with the error in the log) if the template is missing or broken.
    SceneObject* instantiate(const std::string& path, SceneObject* parent);
    // Asks for the release of templates that nothing refers to any more.
    void releaseUnused();
    size_t releaseRequests() const { return releaseRequests_; }
    size_t cached() const { return cache_.size(); }

private:
    Engine& engine_;
    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<const SceneFile>> cache_;
    size_t releaseRequests_ = 0;
};

}  // namespace engine
