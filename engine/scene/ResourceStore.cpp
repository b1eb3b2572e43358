/*
 * Turns a template path into a parsed file and, in instantiate(), into live objects made by the
 * engine. load() looks in the cache first and checks the path and reads the disk only on a miss. A
 * failed load is not cached, so the next call tries the file again.
 */
#include "engine/scene/ResourceStore.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

static bool SafeAssetPath(const std::string& path) {
    // Template paths are names inside assets/, never a way out of it.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    // Checks each part between slashes. For "a/" the start moves to 2, equal to the size, and the
    // loop runs once more to refuse the empty last part.
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0 || end == start) return false;
        start = end + 1;
    }
    return true;
}

bool ResourceStore::exists(const std::string& path) const {
    return SafeAssetPath(path) && std::filesystem::exists(root_ / (path + ".json"));
}

std::shared_ptr<const SceneFile> ResourceStore::load(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    if (!SafeAssetPath(path)) {
        engine_.log().errorf("template \"{}\": not a path inside the assets", path);
        return nullptr;
    }
    const auto file = root_ / (path + ".json");
    if (!std::filesystem::exists(file)) {
        engine_.log().errorf("template \"{}\" not found ({})", path, file.string());
        return nullptr;
    }
    std::string error;
    std::shared_ptr<const SceneFile> parsed = ParseSceneFile(file, path + ".json", error);
    if (!parsed) {
        engine_.log().error(error);
        return nullptr;
    }
    if (!parsed->isTemplate) {
        engine_.log().errorf("{}.json: expected a template {{\"object\": ...}}", path);
        return nullptr;
    }
    cache_[path] = parsed;
    return parsed;
}

SceneObject* ResourceStore::instantiate(const std::string& path, SceneObject* parent) {
    // This reference keeps the use count above 1, so releaseUnused() cannot drop the template
    // while the engine builds from it.
    auto file = load(path);
    if (!file) return nullptr;
    return engine_.instantiate(*file, parent);
}

void ResourceStore::releaseUnused() {
    ++releaseRequests_;
    // A count of 1 means the cache holds the last reference.
    std::erase_if(cache_, [](auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace engine
