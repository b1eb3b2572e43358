// build.json: read by an engine made on an assets folder that holds it, then its
// first scene loaded and a canvas scaled by its reference resolution.
#include "fuzz/support/FuzzSupport.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = [] {
        const fs::path d = fs::path(fuzzing::ScratchDir()) / "build-assets";
        fs::create_directories(d / "scenes");
        std::ofstream(d / "scenes/empty.json") << R"({"objects": []})";
        std::ofstream(d / "scenes/one.json") << R"({"objects": [{"name": "Canvas", "components": [{"class": "Canvas"}]}]})";
        return d;
    }();
    std::ofstream(dir / "build.json", std::ios::binary | std::ios::trunc) << fuzzing::Text(data, size);
    engine::Engine e(dir);
    e.log().setStderr(false);
    e.log().keepLines(false);
    if (!e.buildError().empty()) return 0;
    // Only scenes inside the folder: the build list may name any path.
    const auto& list = e.buildList();
    if (!list.empty() && (list[0] == "scenes/empty.json" || list[0] == "scenes/one.json")) e.loadSceneNow(0);
    engine::SceneObject* o = e.activeScene()->createObject("Canvas");
    (void)o->add<engine::Canvas>()->scaleFactor({720, 1280});
    e.frame(0.02);
    return 0;
}
