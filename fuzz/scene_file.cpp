// Scene files: loaded as a scene with every game class registered (shape checks,
// field readers, references, templates, the lifecycle), run for a few frames, then
// replaced by an empty scene. Template files take the same reader.
#include "fuzz/support/FuzzSupport.h"

#include "engine/scene/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto e = [] {
        auto made = fuzzing::QuietEngine(fuzzing::FuzzAssets());
        made->setBuildList({fuzzing::WriteFuzzAsset("scene.json", "{}")});
        return made;
    }();
    const std::string text = fuzzing::Text(data, size);
    std::string error;
    auto parsed = engine::ParseSceneText(text, "fuzz.json", error);
    if (!parsed) return 0;  // the engine's load reads the file with the same parser and would stop there too
    if (parsed->isTemplate) {
        e->createScene("template");
        e->instantiate(*parsed, nullptr);
    } else {
        fuzzing::WriteFuzzAsset("scene.json", text);
        e->loadSceneNow(0);
    }
    for (int i = 0; i < 3; ++i) e->frame(0.02);
    e->createScene("empty");
    e->frame(0.02);
    return 0;
}
