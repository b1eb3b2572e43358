// The run: its set-up, its steps in order, the frames after them (the file map of
// the runner is in GameRunner.h).
#include "game/GameRunner.h"

#include "engine/core/Engine.h"
#include "engine/http/HttpAnswers.h"
#include "engine/json/JsonParse.h"
#include "game/GameView.h"
#include "game/Page.h"
#include "game/SceneDump.h"

namespace fs = std::filesystem;

// Only stores the options. The engine is made in setUp(), so the destructor has to cope with a run
// that ended before that.
GameRunner::GameRunner(RunOptions options) : options_(std::move(options)) {}

GameRunner::~GameRunner() {
    // What the teardown traces has no run to go to; then the store closes before its
    // folder goes. The view (and its drawing context) goes before the engine.
    if (engine_) {
        engine_->traceSink = nullptr;
        engine_->traceKinds = nullptr;
    }
    page::Attach(nullptr);
    view_.reset();
    engine_.reset();
    if (!tempDir_.empty()) {
        std::error_code ec;
        fs::remove_all(tempDir_, ec);
    }
}

GameRunner::Result GameRunner::run() {
    if (ran_) return {kExitBadInput, "a runner runs once"};
    ran_ = true;

    // The scenario, or the built-in tour.
    std::optional<Scenario> scenario;
    std::string error;
    const bool window = options_.view == RunOptions::View::Window;
    if (window && !options_.scenario) {
        scenario = Scenario{};  // the player plays: no tour
        scenario->file = "window";
    } else if (options_.scenario) {
        const auto path = findInput(*options_.scenario, nullptr);
        if (!path) return {kExitBadInput, *options_.scenario + ": no such scenario file"};
        scenario = ParseScenarioFile(*path, *options_.scenario, error);
    } else {
        scenario = ParseScenarioFile(options_.assetsDir / "tour.json", (options_.assetsDir / "tour.json").string(),
                                     error);
    }
    if (!scenario) return {kExitBadInput, error};

    for (const Step& step : scenario->steps)
        if (step.kind == Step::Kind::WaitFor) waited_.insert(step.condition.kind);
    if (!setUp(*scenario)) return result_;
    // A recording's answers stand in for the network from the first request on.
    for (const Step& step : scenario->steps)
        if (step.kind == Step::Kind::Http) {
            httpAnswers_->recorded[step.http.request] = step.http;
            httpAnswers_->replaying = true;
        }

    if (startFirstScene(*scenario)) {
        for (const Step& step : scenario->steps)
            if (!play(step)) break;
        // A window plays on after the steps; a replay ends with them.
        while (result_.status == kExitDone && !stopped() && (frameLimit_ || (window && scenario->windowInput)))
            frame();
        if (result_.status == kExitDone && quitRequested_) result_.message = "the game asked to quit";
    }
    closeRecording();
    flushTrace();
    return result_;
}

bool GameRunner::play(const Step& s) {
    if (stopped()) return false;
    current_ = &s;
    using K = Step::Kind;
    switch (s.kind) {
        case K::Wait: return waitFrames(std::llround(s.seconds * fps_));
        case K::WaitFrames: return waitFrames(s.frames);
        case K::WaitFor: return waitFor(s);
        case K::Click: return click(s, false);
        case K::Toggle: return click(s, true);
        case K::Drag: return drag(s);
        case K::Call:
            if (!call(s)) return false;
            break;
        case K::Touch:
        case K::Mouse:
        case K::Key:
        case K::KeyDown:
        case K::KeyUp:
        case K::Tilt:
        case K::Button:
        case K::ButtonDown:
        case K::ButtonUp:
        case K::Axis:
        case K::ScreenSize: return feed(s) && waitFrames(1);
        case K::Input:
            for (const Step& entry : s.inputs)
                if (!feed(entry)) return false;
            return waitFrames(1);
        case K::AdvanceClock: engine_->clock().unixSeconds += s.seconds; break;
        case K::Dump:
            engine_->trace({{"kind", "dump"}, {"label", s.name}, {"objects", DumpObjects(*engine_)}});
            break;
        case K::Quit:
            quitStep_ = true;
            return false;
        case K::Snapshot: return snapshot(s);
        case K::Bot: handToBot(s.on); break;
        case K::Http: return true;  // handed to the requests before the run began
    }
    // What acted on the game between frames replays at the same place.
    if (recorder_) {
        std::string error;
        recorder_->played(engine::ParseJson(s.written, error));
    }
    return true;
}
