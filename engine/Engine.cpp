// The engine's making and tearing down: the modules it owns, the build settings,
// the preferences store. The frame loop is in EngineFrame.cpp, scene loading in
// SceneLoading.cpp; the parts the modules below the engine use are defined in them
// (engine/core/EngineLifecycle.cpp, engine/core/EngineLookups.cpp,
// engine/scene/Instantiate.cpp), so that no module links the engine.
#include "engine/core/Engine.h"

#include "engine/core/ClassRegistry.h"
#include "engine/input/Input.h"
#include "engine/json/JsonParse.h"
#include "engine/json/JsonReader.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/RenderClasses.h"
#include "engine/scene/ResourceStore.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/Ui.h"

#include <utility>

namespace engine {

Engine::Engine(std::filesystem::path assetsDir)
    : assetsDir_(std::move(assetsDir)),
      classes_(std::make_unique<ClassRegistry>()),
      input_(std::make_unique<Input>()),
      platform_(std::make_unique<Platform>()),
      resources_(std::make_unique<ResourceStore>(*this, assetsDir_)),
      pointers_(std::make_unique<PointerRouter>(*this)),
      settings_(std::make_unique<Json>(Json::object())),
      scheduler_(Scheduler::Clock{&time_.time, &time_.unscaledTime, &time_.frameCount}) {
    scenes_.push_back(std::make_unique<Scene>(*this, "KeptAcrossLoads", -1));
    kept_ = scenes_.back().get();
    scenes_.push_back(std::make_unique<Scene>(*this, "Untitled", -1));
    active_ = scenes_.back().get();
    RegisterUiClasses(*classes_);
    RegisterRenderClasses(*classes_);

    // Build settings: the build list and the game's own settings. A file that does not
    // read is not logged here, before the log is set up: whoever runs the game reports
    // buildError().
    const auto buildFile = assetsDir_ / "build.json";
    if (std::filesystem::exists(buildFile)) {
        std::string error;
        Json j = ReadJsonFile(buildFile, buildFile.string(), error);
        JsonReader r(buildFile.string());
        if (!error.empty()) {
            buildError_ = error;
        } else if (!j.is_object()) {
            r.fail("the top level", "a JSON object of build settings");
            buildError_ = r.error();
        } else {
            // The build settings are the game's own members; only "scenes" is read here.
            std::vector<std::string> list;
            if (auto it = j.find("scenes"); it != j.end() && r.list(*it, "scenes", "a list of scene files under assets/"))
                for (size_t i = 0; i < it->size(); ++i)
                    if (auto scene = r.text((*it)[i], "scenes[" + std::to_string(i) + "]", "the path of a scene file under assets/"))
                        list.push_back(*scene);
            buildError_ = r.error();
            if (buildError_.empty()) {
                *settings_ = j;
                buildList_ = std::move(list);
            }
        }
    }
}

Engine::~Engine() {
    // Tear every scene down so that handles read as empty before anything else goes.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) unloadScene(**it);
    deadObjects_.clear();
    deadComponents_.clear();
    deadScenes_.clear();
    scenes_.clear();
    operations_.clear();
    serviceBySlot_.clear();
    services_.clear();  // after every scene, so no component outlives its service
}

Preferences& Engine::prefs() {
    if (!prefs_) prefs_ = std::make_unique<Preferences>(Preferences::defaultDir(), &log_);
    return *prefs_;
}

void Engine::setPrefs(std::unique_ptr<Preferences> prefs) { prefs_ = std::move(prefs); }

}  // namespace engine
