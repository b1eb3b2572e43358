#pragma once
// A fixture for the start-up tests: an engine with the game's classes and a fresh
// preferences store, a recording stand-in for the native activity, and the build
// list "start-up scene, then a one-object scene" so that loading build index 1 is
// cheap and owned by these tests.
#include "engine/core/Engine.h"
#include "engine/core/NativeActivity.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Ui.h"
#include "game/GameClasses.h"
#include "platform/CommonSDKComponent.h"
#include "platform/GameEntry.h"
#include "platform/PlatformMessage.h"
#include "platform/SceneComponent.h"
#include "platform/UIComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platformtest {

// Records every call; answers the requests it has codes for at once (the engine
// hands the answer to the receiver in the next frame).
class FakeActivity : public engine::NativeActivity {
public:
    struct Sent {
        int64_t id;
        std::optional<std::string> json;
        double time;  // game time of the call
    };

    explicit FakeActivity(engine::Engine& engine) : engine_(engine) {}

    std::optional<std::string> call(const std::string& method, const std::vector<engine::NativeValue>& args) override {
        if (method == "getInfo") return info;
        if (method != "SendOrvelMessageToPlatform" || args.size() != 2) return std::nullopt;
        Sent s{std::get<int64_t>(args[0]), std::nullopt, engine_.time().time};
        if (auto* text = std::get_if<std::string>(&args[1])) s.json = *text;
        sent.push_back(s);
        std::optional<int> code = defaultCode;
        if (auto it = answers.find(s.id); it != answers.end() && !it->second.empty()) {
            code = it->second.front();
            if (it->second.size() > 1) it->second.pop_front();  // the last one repeats
        }
        const int event = static_cast<int>(s.id % 100);
        const bool answered = event == 1 || event == 2 || event == 5 || event == 7 || event == 8;
        if (code && answered) Answer(s.id, *code);
        return std::string();
    }

    void Answer(int64_t id, int code) { Post(engine::Json{{"iMsgId", id}, {"iPararm1", code}}.dump()); }
    void Post(const std::string& text) {
        engine_.native().post(CommonSDKComponent::RECEIVER_NAME, "OnMessageFromPlatform2Orvel", text);
    }
    std::vector<int64_t> ids() const {
        std::vector<int64_t> out;
        for (const Sent& s : sent) out.push_back(s.id);
        return out;
    }

    std::string info;
    // Codes by message number, used in turn; the last one repeats.
    std::map<int64_t, std::deque<int>> answers;
    // The code for every other answered request; none: no answer.
    std::optional<int> defaultCode;
    std::vector<Sent> sent;

private:
    engine::Engine& engine_;
};

// The platform information text of a build on `channel`.
inline std::string Info(int channel, const std::string& servertype = "public_server") {
    return engine::Json{{"mServertype", servertype}, {"mChannel", channel}, {"mCompany", "Test Company"}, {"mQQ", "10001"}}
        .dump();
}

// One engine with the start-up scene's build list; a test that runs one case per
// engine (a table) makes one Rig per case.
class Rig {
public:
    static constexpr double kFrame = 1.0 / 60;

    explicit Rig(const std::string& startupScene = "scenes/startup.json") {
        std::string pattern = (std::filesystem::temp_directory_path() / "platformtest-XXXXXX").string();
        dataDir = mkdtemp(pattern.data());
        engine = std::make_unique<engine::Engine>();
        engine->log().setStderr(false);
        RegisterGameClasses(engine->classes());
        engine->setPrefs(std::make_unique<engine::Preferences>(dataDir, &engine->log()));
        engine->setBuildList({startupScene, std::string(BATTLEFALL_SOURCE_DIR) + "/tests/platform/scenes/next.json"});
        // No switch file unless a test serves one (an error at boot, nothing fetched).
        engine->settings()["switch_host"] = "";
        engine->settings()["switch_timeout_seconds"] = 5;
        engine->traceSink = [this](const engine::Json& e) {
            if (e.value("kind", "") == "scene" && e.value("op", "") == "load")
                sceneLoads.push_back({e["index"].is_number() ? e["index"].get<int>() : -1, engine->time().time});
        };
        engine->log().addSink([this](engine::LogLevel, const std::string& text) {
            logTimes.push_back({text, engine->time().time});
        });
        device = std::make_shared<FakeActivity>(*engine);
        device->defaultCode = 1;
        engine->platform().activity = device;
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;
    ~Rig() {
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    // Loads build index 0 with `info` as the platform information text (nullopt: no
    // activity at all) and, when `agreed`, the agreement already accepted.
    void Boot(const std::optional<std::string>& info, bool agreed = true) {
        if (info)
            device->info = *info;
        else
            engine->platform().activity.reset();
        if (agreed) engine->prefs().setInt("IsAgree", 1);
        ASSERT_NE(engine->loadSceneNow(0), nullptr);
        sceneLoads.clear();
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine->frame(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
    // Runs frames until `done` holds or `limit` seconds of game time have passed.
    bool RunUntil(const std::function<bool()>& done, double limit = 10) {
        for (double t = 0; t < limit; t += kFrame) {
            if (done()) return true;
            engine->frame(kFrame);
        }
        return done();
    }

    UIComponent& Ui() { return *GameEntry::UI; }
    // The object at `path` under the boot object's canvas ("pag_Advise/vivoImage").
    engine::SceneObject& Canvas(const std::string& path) {
        engine::SceneObject* o = GameEntry::UI->object().findPath(path);
        if (!o) ADD_FAILURE() << "no " << path << " under the canvas";
        return *o;
    }
    bool Visible(const std::string& path) { return Canvas(path).activeInTree(); }
    bool Logged(const std::string& text) const { return engine->log().contains(text); }
    // Log lines that start with `prefix`.
    std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const engine::LogLine& l : engine->log().lines())
            if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
        return out;
    }
    // Game time of the first log line `text`, or -1.
    double TimeLogged(const std::string& text) const {
        for (auto& [line, time] : logTimes)
            if (line == text) return time;
        return -1;
    }
    size_t Errors() const { return engine->log().count(engine::LogLevel::Error); }
    int ActiveIndex() const { return engine->activeScene() ? engine->activeScene()->buildIndex() : -1; }

    // Scene loads begun since Boot.
    struct SceneLoad {
        int index;
        double time;
    };
    std::vector<SceneLoad> sceneLoads;
    std::vector<std::pair<std::string, double>> logTimes;
    std::filesystem::path dataDir;
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<FakeActivity> device;
};

class PlatformTest : public ::testing::Test, public Rig {
protected:
    explicit PlatformTest(const std::string& startupScene = "scenes/startup.json") : Rig(startupScene) {}
};

}  // namespace platformtest
