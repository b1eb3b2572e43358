#pragma once
// The model files an engine has read, each read once and shared (see GltfReader.h),
// with their pictures in the texture cache. Reached with engine.service<Models>().
#include "engine/core/Service.h"
#include "engine/model/ModelAsset.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class ClassRegistry;
class Engine;

class Models : public Service {
public:
    explicit Models(Engine& engine) : engine_(engine) {}

    // The model of a .glb file under assets/ ("models/soldier.glb"), or nullptr with
    // "<path>: <what is wrong>" in `error`. What the file holds that is not used is
    // logged once, as warnings.
    std::shared_ptr<const ModelAsset> model(const std::string& path, std::string& error);

private:
    Engine& engine_;
    std::map<std::string, std::shared_ptr<const ModelAsset>> models_;
};

// Registers Model under that name.
void RegisterModelClasses(ClassRegistry& classes);

}  // namespace engine
