/*
 * Loads materials and meshes by path and keeps each one for later callers. Both loaders follow the
 * same path: look in the map, read the text through readFile, parse it, and store the result only
 * on success, so a file that failed is read again when next asked for. Callers share the stored
 * objects, so a change made through a returned material shows wherever it is used.
 */
#include "engine/render/RenderAssets.h"

#include "engine/core/Engine.h"
#include "engine/json/JsonParse.h"

namespace engine {

bool RenderAssets::readFile(const std::string& path, std::string& text, std::string& error, size_t maxBytes) const {
    // Asset paths stay inside the assets folder.
    const std::filesystem::path rel(path);
    bool escapes = rel.is_absolute() || path.empty();
    // Compared part by part: "a..b" passes, while "a/../b" is refused although it would end up
    // inside.
    for (const auto& part : rel) escapes = escapes || part == "..";
    if (escapes) {
        error = path + ": expected a path inside the assets folder";
        return false;
    }
    std::string why;
    if (ReadTextFile(engine_.assetsDir() / rel, text, why, maxBytes)) return true;
    error = path + ": " + why;
    return false;
}

std::shared_ptr<Material> RenderAssets::material(const std::string& path, std::string& error) {
    // The test after ReadJsonText looks at this string alone, so text left in it by the caller
    // would pass for a parse failure.
    error.clear();
    if (auto it = materials_.find(path); it != materials_.end()) return it->second;
    std::string text;
    if (!readFile(path, text, error, JsonLimits{}.maxBytes)) return nullptr;
    const Json j = ReadJsonText(text, path, error);
    if (!error.empty()) return nullptr;
    auto m = std::make_shared<Material>();
    m->name = std::filesystem::path(path).stem().string();
    if (std::string e = ReadMaterial(j, *m); !e.empty()) {
        error = path + ": " + (e.front() == '"' || e.front() == '[' ? e : "expected " + e);
        return nullptr;
    }
    materials_[path] = m;
    return m;
}

std::shared_ptr<const Mesh> RenderAssets::mesh(const std::string& path, std::string& error) {
    error.clear();
    if (auto it = meshes_.find(path); it != meshes_.end()) return it->second;
    std::string text;
    if (!readFile(path, text, error, JsonLimits{}.maxBytes)) return nullptr;
    auto m = std::make_shared<Mesh>();
    if (std::string e = ReadObjMesh(text, *m); !e.empty()) {
        error = path + ": " + e;
        return nullptr;
    }
    meshes_[path] = m;
    return m;
}

std::shared_ptr<const Mesh> RenderAssets::shape(MeshKind kind) {
    auto& s = shapes_[kind];
    if (!s) s = std::make_shared<const Mesh>(MakeMesh(kind));
    return s;
}

}  // namespace engine
