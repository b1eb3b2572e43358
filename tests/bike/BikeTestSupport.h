#pragma once
// A fixture for the motorbike mode's tests: an engine with the game's classes, a
// fresh preferences store, the shops connected to the coins balance, and helpers to
// build a run scene in code and to run frames.
#include "bike/BikeClasses.h"
#include "bike/CollisionController.h"
#include "bike/GameManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Ui.h"
#include "game/GameClasses.h"
#include "moto/BikeInputSystem.h"
#include "moto/Motorbike.h"
#include "moto/TrafficSpawner.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace biketest {

inline constexpr double kFrame = 1.0 / 60;

// A preferences folder of one test, removed after the engine that uses it.
struct TestDataDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("battlefall-bike-test-" + std::to_string(getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TestDataDir() { std::filesystem::remove_all(path); }
    ~TestDataDir() { std::filesystem::remove_all(path); }
};

class BikeTest : public ::testing::Test {
protected:
    BikeTest() {
        engine.log().setStderr(false);
        engine.setPrefs(std::make_unique<engine::Preferences>(dataDir.path, &engine.log()));
        RegisterGameClasses(engine.classes());
        ConnectBikeShops(engine);
        engine.traceSink = [this](const engine::Json& e) {
            if (e.value("kind", "") == "sound" && e.contains("clip"))
                sounds.push_back(e["op"].get<std::string>() + " " + e["clip"].get<std::string>());
        };
    }
    ~BikeTest() override { engine.traceSink = nullptr; }

    // A clip of the game's assets.
    std::shared_ptr<const engine::SoundClip> Clip(const std::string& path) {
        std::string error;
        auto c = engine.service<engine::Audio>().clip(path, error);
        EXPECT_EQ(error, "");
        return c;
    }
    // How many sound trace lines read "<op> <clip>" ("once sounds/dead.wav").
    size_t SoundCount(const std::string& line) const { return static_cast<size_t>(std::count(sounds.begin(), sounds.end(), line)); }

    engine::Preferences& prefs() { return engine.prefs(); }
    int Coins() { return prefs().getInt("Coins"); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    engine::TextLabel* Label(engine::SceneObject& parent, const std::string& name) {
        return parent.engine().activeScene()->createObject(name, &parent)->add<engine::TextLabel>();
    }
    size_t LogCount(const std::string& line) {
        size_t n = 0;
        for (const engine::LogLine& l : engine.log().lines()) n += l.text == line;
        return n;
    }

    // A run scene: the run manager with its HUD and panels, the ads service, the
    // input system with its controls, the traffic spawner and the road manager. The
    // bike comes from MakeBike. No frame has run yet.
    GameManager& MakeRun() {
        engine::Scene& scene = engine.createScene("Run");
        engine::SceneObject* ads = scene.createObject("VivoManager");
        ads->add(*engine.classes().find("VivoRpkSDK"));
        ads->add(*engine.classes().find("Admanager"));
        engine::SceneObject* canvas = scene.createObject("Canvas");
        canvas->add<engine::Canvas>();
        // Made inactive, so that it starts once its fields are set.
        engine::SceneObject* manager = scene.createObject("GameManager");
        manager->setActive(false);
        gm = manager->add<GameManager>();
        gm->timeDownSound = Clip("sounds/time_down.wav");
        gm->windSound = Clip("sounds/wind.wav");
        manager->add(*engine.classes().find("RoadManager"));
        gm->totalScoreText = Label(*canvas, "totalScoreText")->handle<engine::TextLabel>();
        gm->timeCountText = Label(*canvas, "timeCountText")->handle<engine::TextLabel>();
        gm->endMenuScore = Label(*canvas, "endMenuScore")->handle<engine::TextLabel>();
        engine::SceneObject* health = scene.createObject("healthImage", canvas);
        health->setActive(false);
        engine::SceneObject* finish = scene.createObject("finishMenu", canvas);
        finish->setActive(false);
        gm->healthImage = health->handle();
        gm->finishMenu = finish->handle();
        gm->timeTrialMenu = scene.createObject("timeTrialMenu", canvas)->handle();
        engine::SceneObject* input = scene.createObject("InputSystem");
        controls = scene.createObject("Controls", canvas);
        auto* in = input->add<moto::BikeInputSystem>();
        in->controlsRoot = controls->handle();
        spawner = scene.createObject("TrafficSpawner")->add<moto::TrafficSpawner>();
        manager->setActive(true);
        return *gm;
    }

    // The player's bike at `z`, riding at `speed` km/h, with its crash handling.
    moto::Motorbike& MakeBike(float speed = 0, float z = 0) {
        engine::SceneObject* o = engine.activeScene()->createObject("Bike");
        o->setTag("Player");
        o->setPosition(engine::Vec3(0, 0, z));
        bike = o->add<moto::Motorbike>();
        bike->currentSpeed = speed;
        o->setActive(false);  // starts once its sounds are set
        crash = o->add<CollisionController>();
        crash->collisionSound = Clip("sounds/collision.wav");
        crash->deadSound = Clip("sounds/dead.wav");
        o->setActive(true);
        return *bike;
    }

    TestDataDir dataDir;
    engine::Engine engine;
    GameManager* gm = nullptr;
    moto::Motorbike* bike = nullptr;
    CollisionController* crash = nullptr;
    moto::TrafficSpawner* spawner = nullptr;
    engine::SceneObject* controls = nullptr;
    std::vector<std::string> sounds;  // the sound trace lines, "<op> <clip>"
};

}  // namespace biketest
