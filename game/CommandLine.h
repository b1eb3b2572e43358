#pragma once
// The game's command line: `game [options]` runs the game, `game prefs ...` reads the
// preferences store, `game wiring ...` prints a scene's bound calls, `game --help`
// prints the usage.
#include "engine/core/ClassRegistry.h"
#include "engine/render/RenderSettings.h"

namespace engine {
class Engine;
}

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// Exit statuses of a run.
inline constexpr int kExitDone = 0;        // the scenario ran to its end
inline constexpr int kExitStepFailed = 1;  // a wait timed out, or a step could not be done
inline constexpr int kExitBadInput = 2;    // bad arguments, a malformed scenario, device or scene file
inline constexpr int kExitTraceLost = 3;   // the trace, the timeline, a periodic picture or the recording could not be written

// The longest time a run's numbers may give (a wait, a timeout, --seconds), about 31
// years: more is beyond any run and beyond counting in frames, and is refused.
inline constexpr double kMaxRunSeconds = 1e9;

struct RunOptions {
    std::optional<std::string> scenario;  // none: the built-in tour
    std::optional<std::string> device;    // a file, a name under assets/devices/, or "none"
    std::optional<std::string> channel;
    std::optional<std::string> server;
    std::optional<std::string> dataDir;
    std::optional<int> fps;
    std::optional<double> seconds;
    std::optional<std::string> boot;
    std::optional<std::string> scene;  // start in this scene (by name) instead of build index 0
    std::optional<std::string> trace;  // a file, or "-" for stdout
    std::optional<engine::Quality> quality;  // none: the preferences' "RenderQuality", else medium
    std::filesystem::path assetsDir = BATTLEFALL_ASSETS_DIR;
    // Where the game is seen: headless (pictures only when asked), or in a window.
    enum class View { Headless, Window } view = View::Headless;
    std::optional<std::string> snapshots;    // folder of the PNG pictures (default "snapshots")
    std::optional<double> snapshotEvery;     // seconds between pictures, headless
    std::optional<std::string> record;       // record the run as a scenario into this file

    // For in-process runs: called once the engine is set up, before build index 0
    // loads (to register test classes); and every trace event, with its frame and
    // time, goes to onEvent too.
    std::function<void(engine::Engine&)> onSetUp;
    std::function<void(const engine::Json&)> onEvent;
    // Where the readable timeline goes when there is no trace file (null: nowhere).
    std::ostream* timeline = nullptr;
};

struct PrefsOptions {
    std::optional<std::string> dataDir;
    std::optional<std::string> key;  // `get KEY`
};

struct WiringOptions {
    std::optional<std::string> scene;  // a scene's name or a template's path; none: every file
    std::filesystem::path assetsDir = BATTLEFALL_ASSETS_DIR;
};

struct CommandLine {
    enum class Command { Run, Prefs, Wiring, Help } command = Command::Run;
    RunOptions run;
    PrefsOptions prefs;
    WiringOptions wiring;
    std::string error;  // set when the arguments are bad
};

// `args` excludes the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();
