#pragma once
// A fixture for the screen and match tests: an engine with the game's classes, its
// trace collected, and helpers to build a screen scene and to run frames.
#include "app/UIManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Ui.h"
#include "game/GameClasses.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// A preferences folder of one test, removed after the engine that uses it.
struct TestDataDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("battlefall-app-test-" + std::to_string(getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TestDataDir() { std::filesystem::remove_all(path); }
    ~TestDataDir() { std::filesystem::remove_all(path); }
};

class AppTest : public ::testing::Test {
protected:
    explicit AppTest(std::filesystem::path assets = BATTLEFALL_ASSETS_DIR) : engine(std::move(assets)) {
        engine.log().setStderr(false);
        // Scenes with a stamina display use the store; never the player's own.
        engine.setPrefs(std::make_unique<engine::Preferences>(dataDir.path, &engine.log()));
        RegisterGameClasses(engine.classes());
        engine.traceSink = [this](const engine::Json& event) { trace.push_back(event); };
    }

    // A scene holding "Canvas" and a manager, made active.
    UIManager& MakeScreenScene(const std::string& name = "Screens") {
        engine::Scene& scene = engine.createScene(name);
        canvas = scene.createObject("Canvas");
        canvas->add<engine::Canvas>();
        return *scene.createObject("UIManager")->add<UIManager>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }

    // Screen events of the trace with this op (and name, if given), in order.
    std::vector<std::string> ScreenEvents(const std::string& op, const std::string& name = {}) const {
        std::vector<std::string> names;
        for (const engine::Json& e : trace)
            if (e.value("kind", "") == "screen" && e.value("op", "") == op &&
                (name.empty() || e.value("name", "") == name))
                names.push_back(e.value("name", ""));
        return names;
    }

    int ActiveBuildIndex() const { return engine.activeScene() ? engine.activeScene()->buildIndex() : -1; }

    static constexpr double kFrame = 1.0 / 60;
    std::vector<engine::Json> trace;  // before the engine: its teardown still traces
    TestDataDir dataDir;
    engine::Engine engine;
    engine::SceneObject* canvas = nullptr;
};

// A scene file of nine plain objects: loading it five objects per frame reports a
// progress of exactly 0.5 after the first step.
inline std::string NineObjectScene() { return std::string(BATTLEFALL_SOURCE_DIR) + "/tests/app/scenes/nine_objects.json"; }
