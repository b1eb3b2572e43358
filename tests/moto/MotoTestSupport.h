/*
 * Gives every test its own engine and scene, with time that moves only when the test runs frames.
 * Preferences go to a temporary directory that is removed before and after the test, so no stored
 * value passes from one test to another. The engine gets its preferences first, then the game's
 * classes, then the shops, and the scene comes last.
 */
#pragma once
// A fixture for the motorbike template's tests: an engine with the game's classes, a
// fresh preferences store, the shops connected to the coins balance, an empty scene.
#include "bike/BikeClasses.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Preferences.h"
#include "game/GameClasses.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace mototest {

inline constexpr double kFrame = 1.0 / 60;

struct TestDataDir {
    // The process id and the test's name keep parallel runs apart. The name comes from the running
    // test, so this can be built only while one runs, as a fixture is.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("battlefall-moto-test-" + std::to_string(getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TestDataDir() { std::filesystem::remove_all(path); }
    ~TestDataDir() { std::filesystem::remove_all(path); }
};

class MotoTest : public ::testing::Test {
protected:
    MotoTest() {
        engine.log().setStderr(false);
        engine.setPrefs(std::make_unique<engine::Preferences>(dataDir.path, &engine.log()));
        RegisterGameClasses(engine.classes());
        ConnectBikeShops(engine);
        scene = &engine.createScene("Test");
    }
    engine::Preferences& prefs() { return engine.prefs(); }
    engine::SceneObject* Make(const std::string& name, engine::SceneObject* parent = nullptr) {
        return scene->createObject(name, parent);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Adds a half before the cut to a whole number, so that a quotient just under 60 still gives
    // 60 frames and not 59.
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    // Declared before the engine: the constructor needs its path for the preferences, and the
    // directory is removed only after the engine is gone.
    TestDataDir dataDir;
    engine::Engine engine;
    engine::Scene* scene = nullptr;
};

}  // namespace mototest
