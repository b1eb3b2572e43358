#pragma once
// Helpers for the runtime core's tests: a component that records its hooks in order,
// and an engine on a temporary assets folder that collects them.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "tests/engine/TempAssets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace coretest {

// Hook calls as "object.hook", in the order they happened.
using Journal = std::vector<std::string>;

// Writes each hook call to the engine's trace as {"kind": "hook", "what": "A.frame"}.
class Probe : public engine::Component {
public:
    void note(const std::string& what) { engine().trace({{"kind", "hook"}, {"what", object().name() + "." + what}}); }

protected:
    void onCreate() override { note("create"); }
    void onEnabled() override { note("enabled"); }
    void onDisabled() override { note("disabled"); }
    void onFirstFrame() override { note("first"); }
    void onFrame() override { note("frame"); }
    void onPhysicsStep() override { note("physics"); }
    void onDestroy() override { note("destroy"); }
};

// A routine that adds one to `count` in every frame it runs, until it is stopped.
inline engine::Routine CountFrames(int* count) {
    while (true) {
        ++*count;
        co_await engine::NextFrame{};
    }
}

// An engine on a temporary assets folder, with Probe registered, its log kept off
// stderr and the hook journal collected. Frames are 0.02 s: one physics step each.
class CoreTest : public ::testing::Test {
public:
    static constexpr double kFrame = 0.02;

    CoreTest() : engine_(std::make_unique<engine::Engine>(assets.dir())) {
        engine_->log().setStderr(false);
        engine_->classes().add<Probe>("Probe");
        engine_->traceSink = [this](const engine::Json& e) {
            if (e.value("kind", "") == "hook") journal_.push_back(e["what"].get<std::string>());
        };
    }

    // The engine's teardown still runs hooks; the journal goes first.
    ~CoreTest() override { engine_->traceSink = nullptr; }

    engine::Engine& engine() { return *engine_; }
    // The hook calls since the last call.
    Journal take() {
        Journal out;
        out.swap(journal_);
        return out;
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine_->frame(kFrame);
    }
    // Writes `text` as assets/<relative> and puts it in the build list in that order.
    void addScene(const std::string& relative, const std::string& text) {
        assets.write(relative, text);
        auto list = engine_->buildList();
        list.push_back(relative);
        engine_->setBuildList(list);
    }
    // The error lines of the log, in order.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (auto& l : engine_->log().lines())
            if (l.level == engine::LogLevel::Error) out.push_back(l.text);
        return out;
    }

    TempAssets assets;

private:
    std::unique_ptr<engine::Engine> engine_;
    Journal journal_;
};

}  // namespace coretest
