#pragma once
// The drawing data read from files under assets/: material files, mesh files and the
// built-in shapes, each read once per engine and shared.
#include "engine/core/Service.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class Engine;

class RenderAssets : public Service {
public:
    explicit RenderAssets(Engine& engine) : engine_(engine) {}

    // The shared material of a material file ("materials/line.json"), or nullptr with
    // "<file>: <place>: expected ..." in `error`.
    std::shared_ptr<Material> material(const std::string& path, std::string& error);
    // The mesh of an OBJ file ("meshes/rock.obj"), or nullptr with the error.
    std::shared_ptr<const Mesh> mesh(const std::string& path, std::string& error);
    // A built-in shape (made once).
    std::shared_ptr<const Mesh> shape(MeshKind kind);

    // The bytes of a file under assets/ of at most `maxBytes`, or false with
    // "<path>: <why>" in `error` (a path that leads out of the assets folder is refused).
    bool readFile(const std::string& path, std::string& bytes, std::string& error, size_t maxBytes) const;

private:

    Engine& engine_;
    std::map<std::string, std::shared_ptr<Material>> materials_;
    std::map<std::string, std::shared_ptr<const Mesh>> meshes_;
    std::map<MeshKind, std::shared_ptr<const Mesh>> shapes_;
};

}  // namespace engine
