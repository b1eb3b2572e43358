#pragma once
// Runs the game headless: sets up the engine, the simulated device and the
// preferences store, loads build index 0 (or starts in a named scene, see
// SceneStart.h) and plays a scenario's steps at the fixed
// frame clock, writing every trace event with its frame and time.
//
// Frames. Every frame lasts 1/fps s of unscaled time. Before each one the device
// posts the answers that fall due by that frame's time. Waits, timeouts and
// --seconds count frames of this clock, so a game that sets its time scale to 0
// cannot stall a run.
//
// Steps. Input steps (touch, mouse, key, tilt, button, axis) feed the input and run
// one frame, in which the game sees it; a click or a toggle presses in one frame and
// releases in the next; a drag presses, moves over its frames and releases. call,
// advance_clock and dump run between frames. A wait_for is checked before its first
// frame and after each frame. "log" and "native_out" conditions match a line or a
// request not matched by an earlier such wait (from the start of the run on).
//
// The run ends after the last step (or, with --seconds, when that time is reached),
// when the game asks to quit, or on a failed step.
//
// Recording. A window run (or any run with --record) records itself as a scenario
// (SessionRecorder.h): into the --record file from the start, or, in a window, from
// F9 to F9. A replay holds the recorded screen size and, in a window, keeps the
// player's input out of the game; a recorded press that reaches another object
// than it did fails its step.
#include "game/CommandLine.h"
#include "game/Scenario.h"
#include "game/SessionRecorder.h"
#include "game/TraceWriter.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace engine {
class Engine;
class HttpAnswers;
class SceneObject;
struct ClickCheck;
}
namespace native {
class SimulatedDevice;
}

class GameView;

class GameRunner {
public:
    struct Result {
        int status = kExitDone;
        std::string message;  // what went wrong, or why the run stopped early
    };

    explicit GameRunner(RunOptions options);
    ~GameRunner();
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    // Runs once. The engine stays alive afterwards for inspection.
    Result run();

    engine::Engine* engine() const { return engine_.get(); }
    native::SimulatedDevice* device() const { return device_.get(); }
    // The preferences folder of the run.
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    // The member functions live in one file per concern; each file calls only those of
    // the files listed after it.
    // The run's steps in order (GameRunner.cpp).
    bool play(const Step& step);

    // Start-up (GameRunnerStart.cpp).
    bool setUp(const Scenario& scenario);
    bool makeDevice(const Scenario& scenario);
    bool openPrefs(const Scenario& scenario);
    bool chooseBoot(const Scenario& scenario);
    bool openView(const Scenario& scenario);
    bool startFirstScene(const Scenario& scenario);
    std::optional<std::filesystem::path> findInput(const std::string& given, const Scenario* scenario) const;

    // The steps that act on the game (GameRunnerSteps.cpp).
    // Feeds one input step for the next frame; false when it cannot be done.
    bool feed(const Step& step);
    bool click(const Step& step, bool toggle);
    engine::Json clickVerdict(engine::SceneObject& target, const engine::ClickCheck& check) const;
    bool drag(const Step& step);
    bool call(const Step& step);
    bool snapshot(const Step& step);

    // Waits for a condition (GameRunnerWaits.cpp).
    bool waitFor(const Step& step);
    bool check(const WaitCondition& condition);
    std::string describe(const WaitCondition& condition) const;

    // Frames and the bot (GameRunnerFrame.cpp).
    void frame();
    bool waitFrames(int64_t frames);
    void handToBot(bool on);
    void handBikeToBot();

    // Recording the run as a scenario (GameRunnerRecording.cpp).
    bool startRecorder(const Scenario& scenario);
    void toggleRecording();  // the window's F9
    bool closeRecording();   // false with result_ set when the --record file cannot be written
    std::string hitPath(engine::Vec2 point) const;

    // The trace (GameRunnerTrace.cpp).
    bool openTrace();
    void onTrace(const engine::Json& event);
    // Flushes the trace; on a failure ends the run with kExitTraceLost.
    bool flushTrace();

    // How the run stops and fails (GameRunnerOutcome.cpp).
    bool stopped() const;
    bool badInput(std::string message);
    bool stepFailed(const Step& step, const std::string& what);

    RunOptions options_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<GameView> view_;  // a window or headless pictures; none: not drawn
    std::shared_ptr<native::SimulatedDevice> device_;
    std::ofstream traceFile_;
    std::unique_ptr<TraceWriter> writer_;
    std::filesystem::path dataDir_;
    std::filesystem::path tempDir_;  // removed when the runner goes
    int fps_ = 60;
    std::optional<uint64_t> frameLimit_;
    bool quitRequested_ = false;  // by the game
    bool quitStep_ = false;       // by the scenario
    bool traceLost_ = false;      // the trace or the timeline could not be written
    bool pictureLost_ = false;    // a periodic picture could not be written
    bool windowClosed_ = false;   // by the player
    bool ran_ = false;
    bool botOn_ = false;          // the scenario handed the player to the bot
    bool sceneChanged_ = false;   // a scene became active in this frame
    std::optional<engine::Vec2> screenSize_;  // held before every frame (a replay)
    engine::Json deviceJson_;     // the device file's members as the run uses them, or "none"
    std::string bootName_;        // the start-up scene chosen, if one was
    std::unique_ptr<SessionRecorder> recorder_;
    engine::HttpAnswers* httpAnswers_ = nullptr;
    const Step* current_ = nullptr;  // the step being played
    bool replayBroken_ = false;      // a replay's request is not the recorded one
    Result result_;
    std::string lastError_;              // the last error line of the log
    // The kinds of wait the scenario has. Only their events are kept for them, so that a
    // long run keeps no record it will never read.
    std::set<WaitCondition::Kind> waited_;
    std::deque<std::string> logLines_;   // not yet matched by a "log" wait
    std::deque<std::string> soundStarts_;  // clips started, not yet matched by a "sound" wait
    std::deque<int64_t> nativeOut_;      // not yet matched by a "native_out" wait
    std::deque<std::pair<std::string, std::string>> contacts_;  // begun, not yet matched by a "contact" wait
};
