// Start-up: the engine, the device, the preferences store, the start-up scene, the
// view, and the first scene; and where the run finds the files it is given.
#include "game/GameRunner.h"

#include "engine/core/Engine.h"
#include "engine/http/HttpAnswers.h"
#include "engine/json/JsonParse.h"
#include "engine/json/JsonValue.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/RenderSettings.h"
#include "game/GameClasses.h"
#include "game/GameView.h"
#include "game/JsonValues.h"
#include "game/Page.h"
#include "game/SceneStart.h"
#include "native/SimulatedDevice.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fs = std::filesystem;
using engine::Json;

namespace {

fs::path MakeTempDir() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "battlefall-run-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, which is why the pattern is a modifiable
    // std::string. The empty path returned on failure is what openPrefs tests for.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

// Each part that fails sets result_ and returns false, and run() then ends without playing a step.
// The order matters: the trace is connected before the device and the preferences, and the
// recorder comes last because it copies what the others set up.
bool GameRunner::setUp(const Scenario& scenario) {
    // The command line wins over the scenario, and 60 is the fallback. With 2.5 seconds at 60 fps
    // the limit below is llround(150.0), so 150 frames.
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
        // A trace file or an event listener gets every kind. With neither, a scenario whose only
        // waits are "log" waits keeps log events and drops the rest. run() fills waited_ before it
        // calls setUp.
        if (writer_ || options_.onEvent) return true;
        if (kind == "log") return waited_.count(K::Log) > 0;
        if (kind == "sound") return waited_.count(K::Sound) > 0;
        if (kind == "native-out") return waited_.count(K::NativeOut) > 0;
        if (kind == "contact") return waited_.count(K::Contact) > 0;
        return false;
    };
    e.log().addSink([this, &e](engine::LogLevel level, const std::string& text) {
        // Kept apart from the trace, because startFirstScene quotes the last error when a scene
        // does not load.
        if (level == engine::LogLevel::Error) lastError_ = text;
        e.trace({{"kind", "log"}, {"level", engine::LogLevelName(level)}, {"text", text}});
    });

    if (!makeDevice(scenario) || !openPrefs(scenario)) return false;
    if (scenario.clock) e.clock().unixSeconds = *scenario.clock;

    engine::Platform& platform = e.platform();
    // Null when the device is "none", since makeDevice then returns without creating one.
    platform.activity = device_;
    platform.onOpenUrl = [&e](const std::string& url) { e.trace({{"kind", "url"}, {"url", url}}); };
    platform.onQuit = [this, &e] {
        // Sets a flag only; stopped() reads it between frames, so the frame in which the game
        // quits still runs to its end.
        quitRequested_ = true;
        e.trace({{"kind", "quit"}});
    };

    RegisterGameClasses(e.classes());
    ConnectBikeShops(e);
    if (options_.onSetUp) options_.onSetUp(e);
    if (!chooseBoot(scenario) || !openView(scenario)) return false;
    // Checked after chooseBoot, which can fill an empty build list with the start-up scene it
    // picks.
    if (e.buildList().empty())
        return badInput((options_.assetsDir / "build.json").string() + ": \"scenes\": expected a non-empty build list");
    // Sets the size now, for the recorder and the first scene, and keeps a copy that frame() puts
    // back before every frame.
    if (scenario.screenSize) platform.size = *(screenSize_ = scenario.screenSize);
    if (view_) view_->playerInput = scenario.windowInput;
    return startRecorder(scenario);
}

// Picks the device from --device, then the scenario, then the channel's own file, and falls back
// to "vivo". The channel and server options are applied on top of whichever file was read.
bool GameRunner::makeDevice(const Scenario& scenario) {
    // --channel NAME: a channel by name, or any id (ids other than 1-5 match no channel).
    std::optional<int> channel;
    if (options_.channel) {
        channel = native::ChannelId(*options_.channel);
        // 0 means the text is no known channel name, so it is tried as a number; "7" becomes
        // channel 7. Text that is neither leaves channel empty.
        if (*channel == 0) channel = engine::ParseNumberText<int>(*options_.channel);
        if (!channel) return badInput("--channel: expected oppo, vivo, huawei, ohayoo, xiaomi or a channel id");
    }

    std::string deviceArg = "vivo";
    const Scenario* from = nullptr;
    if (options_.device) {
        deviceArg = *options_.device;
    } else if (scenario.device) {
        deviceArg = *scenario.device;
        // Lets findInput look beside the scenario too. A path from --device has no such folder to
        // refer to, so from stays null for it.
        from = &scenario;
    } else if (channel) {
        deviceArg = native::ChannelName(*channel);
        if (deviceArg.empty())
            return badInput(fmt::format("--channel {}: there is no device file for that channel; give --device",
                                        *channel));
    }
    // A device written inside the scenario gives way only to --device. The empty name marks this
    // case for the branches below.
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
        // Turned back into text so that a device given in place goes through a parser that reports
        // errors under the scenario's name.
        file = native::ParseDeviceText(DumpJson(deviceJson_), deviceArg, error);
    } else if (deviceArg.find('/') == std::string::npos && !deviceArg.ends_with(".json")) {
        // "vivo" becomes devices/vivo.json in the assets folder, while "./vivo" or "my.json" is
        // searched for as a path.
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
    // The same changes go into the JSON copy, so that a recording describes the device as this run
    // used it, not as its file has it.
    if (channel) deviceJson_["info"]["mChannel"] = *channel;
    if (options_.server) deviceJson_["info"]["mServertype"] = *options_.server;
    device_ = std::make_shared<native::SimulatedDevice>(*engine_, std::move(*file));
    return true;
}

bool GameRunner::openPrefs(const Scenario& scenario) {
    if (options_.dataDir) {
        dataDir_ = *options_.dataDir;
    } else if (scenario.dataDir) {
        // A folder named by the scenario is used as given and stays after the run, as does one
        // from the command line.
        dataDir_ = *scenario.dataDir;
    } else if (!options_.scenario) {
        dataDir_ = engine::Preferences::defaultDir();  // the built-in tour plays for the user
    } else {
        // tempDir_ is set in this case alone, so the destructor deletes a folder the run made
        // itself and leaves the others in place.
        tempDir_ = dataDir_ = MakeTempDir();
        if (tempDir_.empty()) return badInput("cannot make a temporary preferences folder");
    }
    engine::Engine& e = *engine_;
    e.setPrefs(std::make_unique<engine::Preferences>(dataDir_, &e.log()));
    engine::Preferences& prefs = e.prefs();
    for (const auto& [key, value] : scenario.prefs) {
        // Integers are tested first because is_number() is true for them as well: 3 is stored as
        // an int, 3.0 as a float.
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
        // Read after the scenario's values are stored, so a scenario can choose the quality. An
        // unset preference skips the name check and leaves medium without an error.
        quality = *options_.quality;
    } else if (const std::string named = prefs.getString(engine::RenderSettings::kPreferenceKey);
               !named.empty() && !engine::QualityFromName(named, quality)) {
        e.log().errorf("preferences: {} \"{}\" is not low, medium or high; drawing at medium",
                       engine::RenderSettings::kPreferenceKey, named);
    }
    e.service<engine::RenderSettings>().quality = quality;
    return true;
}

// Takes the start-up scene's name from the command line, the scenario or the settings, in that
// order, and puts the matching scene at build index 0, which startFirstScene loads.
bool GameRunner::chooseBoot(const Scenario& scenario) {
    Json& settings = engine_->settings();
    std::string boot;
    if (options_.boot)
        boot = *options_.boot;
    else if (scenario.boot)
        boot = *scenario.boot;
    else if (auto it = settings.find("boot"); it != settings.end() && it->is_string())
        boot = it->get<std::string>();
    // With no name given the build list stays as it is, and a recording carries no "boot".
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
    // Makes room for index 0 when the list is empty. Only that entry is replaced: a list of A, B
    // with a start-up scene C becomes C, B.
    if (list.empty()) list.emplace_back();
    list[0] = (*choices)[boot].get<std::string>();
    engine_->setBuildList(std::move(list));
    settings["boot"] = boot;
    return true;
}

// A window, or a headless view when the run asks for pictures.
bool GameRunner::openView(const Scenario& scenario) {
    const bool pictures = options_.snapshots || options_.snapshotEvery ||
                          std::any_of(scenario.steps.begin(), scenario.steps.end(),
                                      [](const Step& s) { return s.kind == Step::Kind::Snapshot; });
    // view_ stays null here, and frame() then skips the drawing.
    if (options_.view != RunOptions::View::Window && !pictures) return true;
    std::string error;
    view_ = GameView::Open(*engine_, options_, error);
    return view_ || badInput(error);
}

// Build index 0, or the scene named by --scene or the scenario's "scene".
bool GameRunner::startFirstScene(const Scenario& scenario) {
    const std::optional<std::string> name = options_.scene ? options_.scene : scenario.scene;
    if (name) {
        std::string error;
        return StartInScene(*engine_, *name, error) || badInput(error);
    }
    if (engine_->loadSceneNow(0)) return true;
    // The scene's name comes from the list after chooseBoot, and setUp has already made sure that
    // the list is not empty.
    return badInput(fmt::format("build index 0 ({}) did not load: {}", engine_->buildList()[0], lastError_));
}

// A relative path is looked up in the working folder, then beside the scenario, then
// in the project folder (the one holding assets/).
std::optional<fs::path> GameRunner::findInput(const std::string& given, const Scenario* scenario) const {
    const fs::path p(given);
    // An absolute path is not searched for elsewhere, and existing is enough; a relative one has
    // to lead to a regular file.
    if (p.is_absolute()) return fs::exists(p) ? std::optional(p) : std::nullopt;
    std::vector<fs::path> candidates{p};
    if (scenario && !scenario->folder.empty()) candidates.push_back(scenario->folder / p);
    // With the assets in /work/assets, "a/b.json" is tried last as /work/a/b.json.
    candidates.push_back(options_.assetsDir.parent_path() / p);
    for (const fs::path& c : candidates)
        if (fs::is_regular_file(c)) return c;
    return std::nullopt;
}
