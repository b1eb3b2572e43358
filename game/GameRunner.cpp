#include "game/GameRunner.h"

#include "app/UIBase.h"
#include "app/UIManager.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/http/HttpAnswers.h"
#include "engine/input/Input.h"
#include "engine/json/JsonParse.h"
#include "engine/json/JsonValue.h"
#include "engine/ui/PointerRouter.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Ui.h"
#include "game/JsonValues.h"
#include "game/SceneDump.h"
#include "game/GameClasses.h"
#include "game/GameView.h"
#include "game/Page.h"
#include "game/SceneStart.h"
#include "match/PlayerBot.h"
#include "moto/BikeInputSystem.h"
#include "native/SimulatedDevice.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace fs = std::filesystem;
using engine::Json;

namespace {

// Drops everything up to and including the first `value` of `seen`; false if none.
template <class T>
bool TakeUpTo(std::deque<T>& seen, const T& value) {
    auto it = std::find(seen.begin(), seen.end(), value);
    if (it == seen.end()) return false;
    seen.erase(seen.begin(), it + 1);
    return true;
}

// True if the object path `path` ends with the names of `ending` ("Bike",
// "Road/Segment"; "/Road" only a root), as object look-ups by path do.
bool PathTextEndsWith(const std::string& path, const std::string& ending) {
    if (!ending.empty() && ending[0] == '/') return path == ending.substr(1);
    return path == ending || (path.size() > ending.size() && path.ends_with(ending) &&
                              path[path.size() - ending.size() - 1] == '/');
}

// Takes the first begun contact between objects at `a` and `b` (any when empty).
bool TakeContact(std::deque<std::pair<std::string, std::string>>& seen, const std::string& a, const std::string& b) {
    auto match = [&](const std::string& x, const std::string& y) {
        return PathTextEndsWith(x, a) && (b.empty() || PathTextEndsWith(y, b));
    };
    auto it = std::find_if(seen.begin(), seen.end(), [&](auto& p) { return match(p.first, p.second) || match(p.second, p.first); });
    if (it == seen.end()) return false;
    seen.erase(seen.begin(), it + 1);
    return true;
}

// The first "battlefall-recording-N.json" free in the working folder.
fs::path FreshRecordingName() {
    for (int n = 1;; ++n) {
        fs::path name = fmt::format("battlefall-recording-{}.json", n);
        std::error_code ec;
        if (!fs::exists(name, ec) || n >= 100000) return name;
    }
}

fs::path MakeTempDir() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "battlefall-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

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

bool GameRunner::badInput(std::string message) {
    result_ = {kExitBadInput, std::move(message)};
    return false;
}

bool GameRunner::stepFailed(const Step& step, const std::string& what) {
    if (step.optional && !stopped()) {
        engine_->log().info(fmt::format("scenario: {} skipped: {}", step.place, what));
        return true;
    }
    result_ = {kExitStepFailed, fmt::format("{} {}: {}", step.place, step.written, what)};
    return false;
}

// A relative path is looked up in the working folder, then beside the scenario, then
// in the project folder (the one holding assets/).
std::optional<fs::path> GameRunner::findInput(const std::string& given, const Scenario* scenario) const {
    const fs::path p(given);
    if (p.is_absolute()) return fs::exists(p) ? std::optional(p) : std::nullopt;
    std::vector<fs::path> candidates{p};
    if (scenario && !scenario->folder.empty()) candidates.push_back(scenario->folder / p);
    candidates.push_back(options_.assetsDir.parent_path() / p);
    for (const fs::path& c : candidates)
        if (fs::is_regular_file(c)) return c;
    return std::nullopt;
}

// ---- Set-up ----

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

bool GameRunner::setUp(const Scenario& scenario) {
    fps_ = options_.fps.value_or(scenario.fps.value_or(60));
    if (options_.seconds) frameLimit_ = static_cast<uint64_t>(std::llround(*options_.seconds * fps_));

    if (!fs::is_directory(options_.assetsDir))
        return badInput(options_.assetsDir.string() + ": no such assets folder");
    engine_ = std::make_unique<engine::Engine>(options_.assetsDir);
    page::Attach(engine_.get());
    engine::Engine& e = *engine_;
    httpAnswers_ = &e.service<engine::HttpAnswers>();
    if (!e.buildError().empty()) return badInput(e.buildError());
    // Log lines go to the trace (or the timeline), not to stderr.
    e.log().setStderr(false);
    e.log().keepLines(false);
    if (!openTrace()) return false;
    e.traceSink = [this](const Json& event) { onTrace(event); };
    // With nothing written, only the kinds that a wait of the scenario reads.
    e.traceKinds = [this](std::string_view kind) {
        using K = WaitCondition::Kind;
        if (writer_ || options_.onEvent) return true;
        if (kind == "log") return waited_.count(K::Log) > 0;
        if (kind == "sound") return waited_.count(K::Sound) > 0;
        if (kind == "native-out") return waited_.count(K::NativeOut) > 0;
        if (kind == "contact") return waited_.count(K::Contact) > 0;
        return false;
    };
    e.log().addSink([this, &e](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error) lastError_ = text;
        e.trace({{"kind", "log"}, {"level", engine::LogLevelName(level)}, {"text", text}});
    });

    if (!makeDevice(scenario) || !openPrefs(scenario)) return false;
    if (scenario.clock) e.clock().unixSeconds = *scenario.clock;

    engine::Platform& platform = e.platform();
    platform.activity = device_;
    platform.onOpenUrl = [&e](const std::string& url) { e.trace({{"kind", "url"}, {"url", url}}); };
    platform.onQuit = [this, &e] {
        quitRequested_ = true;
        e.trace({{"kind", "quit"}});
    };

    RegisterGameClasses(e.classes());
    ConnectBikeShops(e);
    if (options_.onSetUp) options_.onSetUp(e);
    if (!chooseBoot(scenario) || !openView(scenario)) return false;
    if (e.buildList().empty())
        return badInput((options_.assetsDir / "build.json").string() + ": \"scenes\": expected a non-empty build list");
    if (scenario.screenSize) platform.size = *(screenSize_ = scenario.screenSize);
    if (view_) view_->playerInput = scenario.windowInput;
    return startRecorder(scenario);
}

// ---- Recording ----

bool GameRunner::startRecorder(const Scenario& scenario) {
    const bool window = view_ && view_->isWindow();
    if (!window && !options_.record) return true;
    engine::Engine& e = *engine_;
    Json start;
    start["fps"] = fps_;
    const double clock = e.clock().unixSeconds;
    start["clock"] = clock == std::trunc(clock) && std::fabs(clock) < 1e15 ? Json(static_cast<int64_t>(clock)) : Json(clock);
    if (!bootName_.empty()) start["boot"] = bootName_;
    if (const auto scene = options_.scene ? options_.scene : scenario.scene) start["scene"] = *scene;
    Json prefs = Json::object();
    for (const engine::PrefEntry& p : e.prefs().all()) prefs[p.key] = PrefValueJson(p);
    start["prefs"] = std::move(prefs);
    start["device"] = deviceJson_;
    recorder_ = std::make_unique<SessionRecorder>(std::move(start), e.platform().size);
    e.input().onFeed = [this](const engine::InputFeed& f) { recorder_->fed(f); };
    httpAnswers_->onAnswer = [this](const engine::HttpAnswer& a) {
        Json answer{{"request", a.request}, {"url", a.url}, {"polls", a.polls}};
        if (a.status) answer["status"] = a.status;
        if (!a.error.empty()) answer["error"] = a.error;
        if (!a.body.empty()) answer["body"] = a.body;
        recorder_->played({{"http", std::move(answer)}});
    };
    if (window) view_->onRecordKey = [this] { toggleRecording(); };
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
    if (result_.status == kExitDone) result_ = {kExitTraceLost, "--record " + error + "; the run stopped"};
    return false;
}

std::string GameRunner::hitPath(engine::Vec2 point) const {
    const engine::SceneObject* o = engine_->pointers().hitTest(point);
    return o ? o->path() : std::string();
}

// Build index 0, or the scene named by --scene or the scenario's "scene".
bool GameRunner::startFirstScene(const Scenario& scenario) {
    const std::optional<std::string> name = options_.scene ? options_.scene : scenario.scene;
    if (name) {
        std::string error;
        return StartInScene(*engine_, *name, error) || badInput(error);
    }
    if (engine_->loadSceneNow(0)) return true;
    return badInput(fmt::format("build index 0 ({}) did not load: {}", engine_->buildList()[0], lastError_));
}

bool GameRunner::openTrace() {
    if (options_.trace && *options_.trace != "-") {
        traceFile_.open(*options_.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile_) return badInput("--trace: cannot write " + *options_.trace);
        writer_ = std::make_unique<TraceWriter>(traceFile_, TraceWriter::Format::JsonLines);
    } else if (options_.trace) {
        writer_ = std::make_unique<TraceWriter>(std::cout, TraceWriter::Format::JsonLines);
    } else if (options_.timeline) {
        writer_ = std::make_unique<TraceWriter>(*options_.timeline, TraceWriter::Format::Timeline);
    }
    return true;
}

bool GameRunner::makeDevice(const Scenario& scenario) {
    // --channel NAME: a channel by name, or any id (ids other than 1-5 match no channel).
    std::optional<int> channel;
    if (options_.channel) {
        channel = native::ChannelId(*options_.channel);
        if (*channel == 0) channel = engine::ParseNumberText<int>(*options_.channel);
        if (!channel) return badInput("--channel: expected oppo, vivo, huawei, ohayoo, xiaomi or a channel id");
    }

    std::string deviceArg = "vivo";
    const Scenario* from = nullptr;
    if (options_.device) {
        deviceArg = *options_.device;
    } else if (scenario.device) {
        deviceArg = *scenario.device;
        from = &scenario;
    } else if (channel) {
        deviceArg = native::ChannelName(*channel);
        if (deviceArg.empty())
            return badInput(fmt::format("--channel {}: there is no device file for that channel; give --device",
                                        *channel));
    }
    if (!options_.device && !scenario.deviceFile.is_null()) deviceArg = "";  // given in place
    if (deviceArg == "none") {
        if (options_.channel || options_.server) return badInput("--channel and --server need a device, not none");
        deviceJson_ = "none";
        return true;
    }

    // A bare name is one of the shipped device files.
    std::optional<fs::path> path;
    std::string error;
    std::optional<native::DeviceFile> file;
    if (deviceArg.empty()) {
        deviceJson_ = scenario.deviceFile;
        deviceArg = scenario.file + ": device";
        file = native::ParseDeviceText(DumpJson(deviceJson_), deviceArg, error);
    } else if (deviceArg.find('/') == std::string::npos && !deviceArg.ends_with(".json")) {
        path = options_.assetsDir / "devices" / (deviceArg + ".json");
        if (!fs::is_regular_file(*path)) return badInput("device \"" + deviceArg + "\": no device file " + path->string());
    } else {
        path = findInput(deviceArg, from);
        if (!path) return badInput(deviceArg + ": no such device file");
    }
    if (path) {
        file = native::ParseDeviceFile(*path, path->string(), error);
        // A recording carries the device in place, so that it replays anywhere.
        if (file) deviceJson_ = engine::ReadJsonFile(*path, path->string(), error);
    }
    if (!file) return badInput(error);
    if (channel && !file->setInfoMember("mChannel", *channel))
        return badInput("--channel: " + deviceArg + " gives a raw info_text, which cannot be changed");
    if (options_.server && !file->setInfoMember("mServertype", *options_.server))
        return badInput("--server: " + deviceArg + " gives a raw info_text, which cannot be changed");
    if (channel) deviceJson_["info"]["mChannel"] = *channel;
    if (options_.server) deviceJson_["info"]["mServertype"] = *options_.server;
    device_ = std::make_shared<native::SimulatedDevice>(*engine_, std::move(*file));
    return true;
}

bool GameRunner::openPrefs(const Scenario& scenario) {
    if (options_.dataDir) {
        dataDir_ = *options_.dataDir;
    } else if (scenario.dataDir) {
        dataDir_ = *scenario.dataDir;
    } else if (!options_.scenario) {
        dataDir_ = engine::Preferences::defaultDir();  // the built-in tour plays for the user
    } else {
        tempDir_ = dataDir_ = MakeTempDir();
        if (tempDir_.empty()) return badInput("cannot make a temporary preferences folder");
    }
    engine::Engine& e = *engine_;
    e.setPrefs(std::make_unique<engine::Preferences>(dataDir_, &e.log()));
    engine::Preferences& prefs = e.prefs();
    for (const auto& [key, value] : scenario.prefs) {
        if (value.is_number_integer())
            prefs.setInt(key, value.get<int>());
        else if (value.is_number())
            prefs.setFloat(key, value.get<float>());
        else
            prefs.setString(key, value.get<std::string>());
    }
    // Traced from here on: what the game stores, not the scenario's seed.
    prefs.onSet = [&e](const engine::PrefEntry& p) {
        e.trace({{"kind", "pref"}, {"key", p.key}, {"type", PrefTypeName(p.type)}, {"value", PrefValueJson(p)}});
        page::Persist();
    };
    prefs.onClear = [&e] {
        e.trace({{"kind", "prefs-clear"}});
        page::Persist();
    };
    engine::Quality quality = engine::Quality::Medium;
    if (options_.quality) {
        quality = *options_.quality;
    } else if (const std::string named = prefs.getString(engine::RenderSettings::kPreferenceKey);
               !named.empty() && !engine::QualityFromName(named, quality)) {
        e.log().errorf("preferences: {} \"{}\" is not low, medium or high; drawing at medium",
                       engine::RenderSettings::kPreferenceKey, named);
    }
    e.service<engine::RenderSettings>().quality = quality;
    return true;
}

bool GameRunner::chooseBoot(const Scenario& scenario) {
    Json& settings = engine_->settings();
    std::string boot;
    if (options_.boot)
        boot = *options_.boot;
    else if (scenario.boot)
        boot = *scenario.boot;
    else if (auto it = settings.find("boot"); it != settings.end() && it->is_string())
        boot = it->get<std::string>();
    if (boot.empty()) return true;
    bootName_ = boot;

    const auto choices = settings.find("startup_scenes");
    if (choices == settings.end() || !choices->is_object() || !choices->contains(boot) ||
        !(*choices)[boot].is_string()) {
        std::string names;
        if (choices != settings.end() && choices->is_object())
            for (auto it = choices->begin(); it != choices->end(); ++it) names += (names.empty() ? "" : ", ") + it.key();
        return badInput(fmt::format("boot \"{}\": no such start-up scene in {} (\"startup_scenes\": {})", boot,
                                    (options_.assetsDir / "build.json").string(), names.empty() ? "none" : names));
    }
    std::vector<std::string> list = engine_->buildList();
    if (list.empty()) list.emplace_back();
    list[0] = (*choices)[boot].get<std::string>();
    engine_->setBuildList(std::move(list));
    settings["boot"] = boot;
    return true;
}

void GameRunner::onTrace(const Json& event) {
    Json full = event;
    full["frame"] = engine_->frameCount();
    full["time"] = std::round(engine_->time().unscaledTime * 1e6) / 1e6;
    const std::string kind = event.value("kind", "");
    using K = WaitCondition::Kind;
    const auto waited = [this](K k) { return waited_.count(k) > 0; };
    if (kind == "log" && waited(K::Log)) logLines_.push_back(event.value("text", ""));
    if (kind == "sound" && waited(K::Sound) && (event.value("op", "") == "play" || event.value("op", "") == "once"))
        soundStarts_.push_back(event.value("clip", ""));
    if (kind == "native-out" && waited(K::NativeOut)) nativeOut_.push_back(event.value("id", int64_t{0}));
    if (kind == "contact" && waited(K::Contact) && event.value("op", "") == "begin")
        contacts_.emplace_back(event.value("a", ""), event.value("b", ""));
    if (kind == "scene" && event.value("op", "") == "active") sceneChanged_ = true;
    if (writer_) writer_->write(full);
    if (options_.onEvent) options_.onEvent(full);
}

// ---- Frames and steps ----

void GameRunner::frame() {
    // What the frames before traced is on disk before this one runs, so that a crash
    // loses at most the frame it happens in.
    if (!flushTrace()) return;
    if (view_ && !view_->beforeFrame()) {
        windowClosed_ = true;
        return;
    }
    if (screenSize_) engine_->platform().size = *screenSize_;
    if (recorder_) {
        recorder_->frameBegins(engine_->platform().size, [this](engine::Vec2 p) { return hitPath(p); });
        // On disk before the frame runs: a frame that crashes the game is in the recording.
        std::string error;
        if (!recorder_->flush(error)) {
            if (options_.record) {
                result_ = {kExitTraceLost, "--record " + error + "; the run stopped"};
                traceLost_ = true;
                return;
            }
            std::cerr << "game: the recording stopped: " << error << '\n';
            view_->showRecording(false);
        }
    }
    native::RunFrame(*engine_, device_.get(), 1.0 / fps_);
    // A bot given the player keeps it in the scenes that follow.
    if (sceneChanged_ && botOn_) handBikeToBot();
    sceneChanged_ = false;
    if (recorder_) recorder_->frameEnds();
    if (!httpAnswers_->mismatch.empty() && !replayBroken_) {
        replayBroken_ = true;
        result_ = {kExitStepFailed, (current_ ? current_->place + " " + current_->written : "after the last step") +
                                        ": " + httpAnswers_->mismatch + "; the recording no longer matches the game"};
    }
    if (view_) {
        if (std::string error; !view_->afterFrame(1.0 / fps_, error)) {
            pictureLost_ = true;
            result_ = {kExitTraceLost, "--snapshot-every: " + error + "; the run stopped"};
            return;
        }
        // A window plays in real time: what happened is readable while it does.
        if (view_->isWindow() && writer_) writer_->flush();
    }
    page::Yield(view_ && view_->isWindow());
}

bool GameRunner::flushTrace() {
    if (!writer_ || traceLost_) return !traceLost_;
    if (writer_->flush()) return true;
    traceLost_ = true;
    const std::string where = options_.trace && *options_.trace != "-" ? "--trace " + *options_.trace
                              : options_.trace                        ? "the trace on the standard output"
                                                                       : "the timeline on the standard output";
    result_ = {kExitTraceLost, where + ": cannot be written (" + std::strerror(errno) + "); the run stopped"};
    return false;
}

bool GameRunner::stopped() const {
    return traceLost_ || pictureLost_ || replayBroken_ || quitRequested_ || quitStep_ || windowClosed_ || (frameLimit_ && engine_->frameCount() >= *frameLimit_);
}

// A window, or a headless view when the run asks for pictures.
bool GameRunner::openView(const Scenario& scenario) {
    const bool pictures = options_.snapshots || options_.snapshotEvery ||
                          std::any_of(scenario.steps.begin(), scenario.steps.end(),
                                      [](const Step& s) { return s.kind == Step::Kind::Snapshot; });
    if (options_.view != RunOptions::View::Window && !pictures) return true;
    std::string error;
    view_ = GameView::Open(*engine_, options_, error);
    return view_ || badInput(error);
}

bool GameRunner::snapshot(const Step& s) {
    std::string error;
    if (view_->snapshot(s.name, error).empty()) return stepFailed(s, error);
    return true;
}

bool GameRunner::waitFrames(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) {
        if (stopped()) return false;
        frame();
    }
    return !stopped();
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

bool GameRunner::feed(const Step& s) {
    engine::Input& in = engine_->input();
    if (s.pressOn && ((s.kind == Step::Kind::Touch && s.phase == engine::TouchPhase::Began) ||
                      (s.kind == Step::Kind::Mouse && s.mouse == Step::MouseAction::Down))) {
        const std::string reached = hitPath(s.from);
        if (reached != *s.pressOn)
            return stepFailed(s, fmt::format("the press at ({}, {}) reaches {}, not \"{}\" as when it was recorded",
                                             engine::FormatDefault(s.from.x), engine::FormatDefault(s.from.y),
                                             reached.empty() ? "nothing" : "\"" + reached + "\"", *s.pressOn));
    }
    using K = Step::Kind;
    switch (s.kind) {
        case K::Touch:
            switch (s.phase) {
                case engine::TouchPhase::Began: in.feedTouchDown(s.finger, s.from); break;
                case engine::TouchPhase::Moved: in.feedTouchMove(s.finger, s.from); break;
                case engine::TouchPhase::Stationary: break;
                case engine::TouchPhase::Ended:
                case engine::TouchPhase::Cancelled:
                    if (s.hasPosition) in.feedTouchMove(s.finger, s.from);
                    in.feedTouchUp(s.finger, s.phase == engine::TouchPhase::Cancelled);
                    break;
            }
            break;
        case K::Mouse:
            if (s.mouse == Step::MouseAction::Move)
                in.feedMouseMove(s.from);
            else
                in.feedMouseButton(s.mouse == Step::MouseAction::Down, s.from);
            break;
        case K::Key: in.feedKey(s.name); break;
        case K::KeyDown:
            in.feedKey(s.name);
            in.feedKeyHeld(s.name, true);
            break;
        case K::KeyUp: in.feedKeyHeld(s.name, false); break;
        case K::Tilt: in.feedAcceleration(s.tilt); break;
        case K::Button: in.pressButton(s.name); break;
        case K::ButtonDown: in.setButtonHeld(s.name, true); break;
        case K::ButtonUp: in.setButtonHeld(s.name, false); break;
        case K::Axis:
            for (const auto& [name, value] : s.axes) in.setAxis(name, value);
            break;
        case K::ScreenSize: engine_->platform().size = *(screenSize_ = s.to); break;
        default: break;
    }
    return true;
}

// The bot of the scene's mode: the bike's input system rides the bike when the scene
// has one; the match's bot plays the character (it lives in the kept scene and
// plays every match it meets).
void GameRunner::handToBot(bool on) {
    botOn_ = on;
    PlayerBot::HandOver(*engine_, on);
    handBikeToBot();
}

void GameRunner::handBikeToBot() {
    moto::BikeInputSystem* input = moto::BikeInputSystem::Find(*engine_);
    if (!input) return;
    if (botOn_)
        input->HandToBot();
    else
        input->TakeBack();
}

bool GameRunner::waitFor(const Step& s) {
    if (check(s.condition)) return true;
    const int64_t limit = std::max<int64_t>(1, std::llround(s.seconds * fps_));
    for (int64_t i = 0; i < limit; ++i) {
        if (stopped()) return false;
        frame();
        if (check(s.condition)) return !stopped();
    }
    if (stopped()) return false;
    return stepFailed(s, fmt::format("timed out after {} s waiting for {}", engine::FormatDefault(s.seconds),
                                     describe(s.condition)));
}

bool GameRunner::check(const WaitCondition& c) {
    using K = WaitCondition::Kind;
    switch (c.kind) {
        case K::Screen: {
            UIManager* manager = UIManager::Instance.get();
            UIBase* screen = manager ? manager->Find(c.subject) : nullptr;
            return screen && screen->object().activeSelf();
        }
        case K::Scene: {
            engine::Scene* s = engine_->activeScene();
            return s && (c.number >= 0 ? s->buildIndex() == c.number : s->name() == c.subject);
        }
        case K::Log: return TakeUpTo(logLines_, c.subject);
        case K::Sound: return TakeUpTo(soundStarts_, c.subject);
        case K::NativeOut: return TakeUpTo(nativeOut_, c.number);
        case K::Text: {
            engine::SceneObject* o = engine_->findActive(c.subject);
            engine::TextLabel* label = o ? o->get<engine::TextLabel>() : nullptr;
            return label && label->text == c.expected;
        }
        case K::Active: return engine_->findActive(c.subject) != nullptr;
        case K::Animator: {
            engine::SceneObject* o = engine_->findActive(c.subject);
            engine::Animator* a = o ? o->get<engine::Animator>() : nullptr;
            return a && a->currentStateName() == c.expected;
        }
        case K::Contact: return TakeContact(contacts_, c.subject, c.expected);
    }
    return false;
}

std::string GameRunner::describe(const WaitCondition& c) const {
    using K = WaitCondition::Kind;
    switch (c.kind) {
        case K::Screen: return fmt::format("screen \"{}\" to be registered and active", c.subject);
        case K::Scene: {
            engine::Scene* s = engine_->activeScene();
            return fmt::format("{} to be the active scene (it is {})",
                               c.number >= 0 ? fmt::format("build index {}", c.number)
                                             : fmt::format("the scene \"{}\"", c.subject),
                               s ? fmt::format("\"{}\", index {}", s->name(), s->buildIndex()) : "none");
        }
        case K::Log: return fmt::format("the log line \"{}\"", c.subject);
        case K::Sound: return fmt::format("the sound \"{}\" to start", c.subject);
        case K::NativeOut: return fmt::format("a request {} to the native side", c.number);
        case K::Text: {
            engine::SceneObject* o = engine_->findActive(c.subject);
            engine::TextLabel* label = o ? o->get<engine::TextLabel>() : nullptr;
            return fmt::format("the text label \"{}\" to show \"{}\" ({})", c.subject, c.expected,
                               label ? "it shows \"" + label->text + "\""
                               : o   ? "the object has no text label"
                                     : "no active object there");
        }
        case K::Active: return fmt::format("the object \"{}\" to be active", c.subject);
        case K::Animator: {
            engine::SceneObject* o = engine_->findActive(c.subject);
            engine::Animator* a = o ? o->get<engine::Animator>() : nullptr;
            return fmt::format("the animator of \"{}\" to be in the state \"{}\" ({})", c.subject, c.expected,
                               a   ? "it is in \"" + a->currentStateName() + "\""
                               : o ? "the object has no animator"
                                   : "no active object there");
        }
        case K::Contact:
            return c.expected.empty() ? fmt::format("a contact of \"{}\"", c.subject)
                                      : fmt::format("a contact of \"{}\" with \"{}\"", c.subject, c.expected);
    }
    return "?";
}

// ---- Pointer steps ----

// What a click on `target` reaches: true when the target takes it and can act on it;
// false when it takes it but is not interactable; else the path of the object that
// takes it instead, or null when nothing is there.
Json GameRunner::clickVerdict(engine::SceneObject& target, const engine::ClickCheck& check) const {
    if (!check.hit) return nullptr;
    if (!check.reaches) return check.hit->path();
    // A button or toggle between the hit object and the target takes the click itself.
    for (engine::SceneObject* o = check.hit; o && o != &target; o = o->parent())
        if (o->get<engine::Button>() || o->get<engine::Toggle>()) return o->path();
    const auto* button = target.get<engine::Button>();
    const auto* toggle = target.get<engine::Toggle>();
    if ((button && (!button->interactable || !button->isActiveAndEnabled())) ||
        (toggle && (!toggle->interactable || !toggle->isActiveAndEnabled())))
        return false;
    return true;
}

bool GameRunner::click(const Step& s, bool toggle) {
    engine::SceneObject* o = engine_->findActive(s.name);
    if (!o)
        return stepFailed(s, engine_->findAny(s.name) ? "the object found by that path is not active"
                                                      : "no object found by that path");
    if (!o->get<engine::UiRect>()) return stepFailed(s, o->path() + " has no UI rectangle to click");
    if (toggle) {
        auto* t = o->get<engine::Toggle>();
        if (!t) return stepFailed(s, o->path() + " has no Toggle");
        if (t->isOn()) {
            engine_->trace({{"kind", "click"}, {"path", s.name}, {"hit", true}, {"isOn", true}});
            return true;  // already on: nothing to press
        }
    }
    const engine::ClickCheck check = engine_->pointers().wouldClick(*o);
    engine_->trace({{"kind", "click"}, {"path", s.name}, {"hit", clickVerdict(*o, check)}});
    engine_->input().feedMouseButton(true, check.point);
    if (!waitFrames(1)) return false;
    engine_->input().feedMouseButton(false, check.point);
    return waitFrames(1);
}

bool GameRunner::drag(const Step& s) {
    engine::Input& in = engine_->input();
    in.feedTouchDown(s.finger, s.from);
    if (!waitFrames(1)) return false;
    for (int64_t i = 1; i <= s.frames; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(s.frames);
        in.feedTouchMove(s.finger, s.from + (s.to - s.from) * f);
        if (!waitFrames(1)) return false;
    }
    in.feedTouchUp(s.finger);
    return waitFrames(1);
}

bool GameRunner::call(const Step& s) {
    engine::SceneObject* o = engine_->findActive(s.name);
    if (!o)
        return stepFailed(s, engine_->findAny(s.name) ? "the object found by that path is not active"
                                                      : "no object found by that path");
    engine::Component* target = nullptr;
    const engine::MethodInfo* method = nullptr;
    if (!s.component.empty()) {
        const engine::ClassInfo* info = engine_->classes().find(s.component);
        if (!info) return stepFailed(s, "no component class \"" + s.component + "\"");
        target = o->getByClass(*info);
        if (!target) return stepFailed(s, o->path() + " has no " + s.component);
        method = info->method(s.method);
        if (!method) return stepFailed(s, s.component + " has no registered method \"" + s.method + "\"");
    } else {
        for (size_t i = 0; i < o->componentCount() && !method; ++i)
            if (const engine::ClassInfo* info = o->component(i)->classInfo())
                if ((method = info->method(s.method))) target = o->component(i);
        if (!method) return stepFailed(s, "no component of " + o->path() + " has a method \"" + s.method + "\"");
    }

    engine::Arg arg;
    std::string missing;  // an object argument that is not there
    const engine::ObjectArgReader findNow = [&](const std::string& path, engine::Handle<engine::SceneObject>& out) {
        engine::SceneObject* x = engine_->findActive(path);
        if (!x) missing = path;
        if (x) out = x->handle();
        return x != nullptr;
    };
    const bool fits = engine::ReadArg(method->arg, s.arg, arg, findNow);
    if (!missing.empty()) return stepFailed(s, "no active object \"" + missing + "\" for the argument");
    if (!fits)
        return stepFailed(s, fmt::format("{}.{} takes {}", target->className(), s.method,
                                         engine::ArgKindName(method->arg)));
    method->call(*target, arg);
    return !stopped();
}
