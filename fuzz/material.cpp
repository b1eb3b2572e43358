// Material files, read as the render data reads them (the JSON, then every member
// the material has).
#include "fuzz/support/FuzzSupport.h"

#include "engine/render/RenderAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto e = fuzzing::QuietEngine(fuzzing::FuzzAssets());
    const std::string path = fuzzing::WriteFuzzAsset("material.json", fuzzing::Text(data, size));
    // A render data of its own each time: it reads each path once.
    engine::RenderAssets assets(*e);
    std::string error;
    (void)assets.material(path, error);
    return 0;
}
