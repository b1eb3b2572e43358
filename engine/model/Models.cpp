/*
 * Reads each model file on its first request and hands out the same shared asset afterwards, keyed
 * by the path exactly as given.
 */
#include "engine/model/Models.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/model/GltfReader.h"
#include "engine/model/Model.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/TextureCache.h"

namespace engine {

std::shared_ptr<const ModelAsset> Models::model(const std::string& path, std::string& error) {
    // Cleared first, so a cached model never comes back with an old message.
    error.clear();
    if (auto it = models_.find(path); it != models_.end()) return it->second;
    std::string bytes;
    if (!engine_.service<RenderAssets>().readFile(path, bytes, error, kMaxModelFileBytes)) return nullptr;
    auto asset = ReadGltf(bytes, path, engine_.service<TextureCache>(), error);
    // A failure is not stored, so the next request for this path reads the file again.
    if (!asset) return nullptr;
    for (const std::string& w : asset->warnings) engine_.log().warningf("model: {}", w);
    models_[path] = asset;
    return asset;
}

void RegisterModelClasses(ClassRegistry& classes) { classes.add<Model>("Model"); }

}  // namespace engine
