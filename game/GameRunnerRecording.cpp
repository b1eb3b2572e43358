// Recording the run as a scenario: from the start (--record) or from F9 to F9.
#include "game/GameRunner.h"

#include "engine/core/Engine.h"
#include "engine/http/HttpAnswers.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/PointerRouter.h"
#include "game/GameView.h"
#include "game/JsonValues.h"
#include "game/Page.h"

#include <fmt/format.h>

#include <cmath>
#include <iostream>

namespace fs = std::filesystem;
using engine::Json;

namespace {

// The first "battlefall-recording-N.json" free in the working folder.
fs::path FreshRecordingName() {
    for (int n = 1;; ++n) {
        fs::path name = fmt::format("battlefall-recording-{}.json", n);
        std::error_code ec;
        // An error while checking counts as "not there", so the name is handed out and the trouble
        // shows when the recorder opens the file. The bound on n ends the search even when the
        // names below it are taken.
        if (!fs::exists(name, ec) || n >= 100000) return name;
    }
}

}  // namespace

// Runs last in setUp, once the clock, the start-up scene, the preferences, the device and the
// screen size are settled, since it copies them as the state a replay starts from. Without a
// window or --record no recorder is made.
bool GameRunner::startRecorder(const Scenario& scenario) {
    const bool window = view_ && view_->isWindow();
    if (!window && !options_.record) return true;
    engine::Engine& e = *engine_;
    Json start;
    start["fps"] = fps_;
    const double clock = e.clock().unixSeconds;
    // A whole clock value is written as an integer: 1700000000.0 becomes 1700000000, while
    // 1700000000.5 stays a fraction. The 1e15 limit keeps the cast well inside int64_t.
    start["clock"] = clock == std::trunc(clock) && std::fabs(clock) < 1e15 ? Json(static_cast<int64_t>(clock)) : Json(clock);
    if (!bootName_.empty()) start["boot"] = bootName_;
    if (const auto scene = options_.scene ? options_.scene : scenario.scene) start["scene"] = *scene;
    Json prefs = Json::object();
    for (const engine::PrefEntry& p : e.prefs().all()) prefs[p.key] = PrefValueJson(p);
    start["prefs"] = std::move(prefs);
    start["device"] = deviceJson_;
    recorder_ = std::make_unique<SessionRecorder>(std::move(start), e.platform().size);
    // The callbacks use recorder_ unchecked, so it has to exist before they are set. The
    // destructor resets the engine in its body, while recorder_ is still alive.
    e.input().onFeed = [this](const engine::InputFeed& f) { recorder_->fed(f); };
    httpAnswers_->onAnswer = [this](const engine::HttpAnswer& a) {
        Json answer{{"request", a.request}, {"url", a.url}, {"polls", a.polls}};
        if (a.status) answer["status"] = a.status;
        if (!a.error.empty()) answer["error"] = a.error;
        if (!a.body.empty()) answer["body"] = a.body;
        recorder_->played({{"http", std::move(answer)}});
    };
    if (window) view_->onRecordKey = [this] { toggleRecording(); };
    // A window without --record still has a recorder taking in the input from the first frame;
    // toggleRecording gives it a file later.
    if (!options_.record) return true;
    std::string error;
    if (!recorder_->writeTo(*options_.record, error)) return badInput("--record: " + error);
    if (window) view_->showRecording(true);
    return true;
}

void GameRunner::toggleRecording() {
    if (recorder_->writing()) {
        const fs::path file = recorder_->file();
        std::string error;
        if (recorder_->close(error)) {
            std::cerr << fmt::format("game: recording written to {} ({} frames); replay it with game --scenario {}\n",
                                     file.string(), recorder_->frames(), file.string());
            // Tells the page about the finished file, as closeRecording does for a recording still
            // open at the end of the run.
            page::RecordingWritten(file.string());
        } else
            std::cerr << "game: the recording is lost: " << error << '\n';
        view_->showRecording(false);
        return;
    }
    // A replay starts where the run started, so the recording holds the frames before
    // the key too.
    const fs::path file = options_.record ? fs::path(*options_.record) : FreshRecordingName();
    std::string error;
    if (!recorder_->writeTo(file, error)) {
        std::cerr << "game: no recording: " << error << '\n';
        return;
    }
    std::cerr << "game: recording into " << file.string() << " (F9 stops)\n";
    view_->showRecording(true);
}

// Called at the end of the run, whatever its outcome. A recording already stopped with F9 is no
// longer writing and counts as success.
bool GameRunner::closeRecording() {
    if (!recorder_ || !recorder_->writing()) return true;
    const fs::path file = recorder_->file();
    std::string error;
    if (recorder_->close(error)) {
        if (view_ && view_->isWindow())
            std::cerr << fmt::format("game: recording written to {} ({} frames)\n", file.string(), recorder_->frames());
        page::RecordingWritten(file.string());
        return true;
    }
    // An earlier failure keeps its own status and message; a lost recording is reported only for a
    // run that was otherwise fine.
    if (result_.status == kExitDone) result_ = {kExitTraceLost, "--record " + error + "; the run stopped"};
    return false;
}

std::string GameRunner::hitPath(engine::Vec2 point) const {
    // Empty when nothing lies under the point.
    const engine::SceneObject* o = engine_->pointers().hitTest(point);
    return o ? o->path() : std::string();
}
