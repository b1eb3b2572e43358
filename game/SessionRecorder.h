#pragma once
// Records a run as a scenario that replays it: the run's start (device, preferences,
// frame rate, clock, screen), then what reached the game's input before each frame
// (the window's mouse, touches, keys, axes and tilt; a scenario's own input steps) and
// the scenario steps that act between frames (call, advance_clock, dump, bot).
//
// The game runs on the fixed frame clock, so feeding the same input before the same
// frames plays the same run. Input fed while a frame runs (the game's own virtual
// joystick, the bot) is not recorded: the replay's frames feed it again.
//
// Compaction: a run of frames that saw no new input is one {"wait_frames": n}; a frame
// that saw one feed is that input step ({"key_down": "W"}), one that saw several is
// {"input": [...]}. A press names what it reached ("on"), so that a replay that no
// longer matches the game stops at that step. Every step is one line, so a recording
// can be read, edited and cut by hand.
//
// The recording can go to a file as it is made: the file is a whole scenario after
// every frame (its last wait is rewritten as frames pass), so a run that crashes leaves
// a recording of every frame before the crash.
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/json/Json.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class SessionRecorder {
public:
    // What a press at a screen point reaches: an object's path, or "" for nothing.
    using HitTest = std::function<std::string(engine::Vec2)>;

    // `start`: the scenario's members that set the run up (all but "steps").
    SessionRecorder(engine::Json start, engine::Vec2 screenSize);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // A feed heard from the input; ignored while a frame runs.
    void fed(const engine::InputFeed& feed);
    // A scenario step that acted on the game between frames, as written.
    void played(engine::Json step);
    // A frame begins on what was fed since the last one, on a screen of `size`.
    void frameBegins(engine::Vec2 size, const HitTest& hit);
    void frameEnds() { inFrame_ = false; }

    uint64_t frames() const { return frames_; }
    // The steps written so far, one compact JSON text each; the frames since the last
    // of them are the wait that trailingWait() gives (0: none).
    const std::vector<std::string>& lines() const { return lines_; }
    uint64_t trailingWait() const { return frames_ - covered_; }
    // The whole recording so far as a scenario file's text.
    std::string text() const;

    // Writes the recording so far to `file` and keeps it up to date on every flush().
    // False, with `error` set, when the file cannot be written.
    bool writeTo(const std::filesystem::path& file, std::string& error);
    bool writing() const { return fd_ >= 0; }
    const std::filesystem::path& file() const { return file_; }
    // Brings the file up to the frames run; false with `error` set when it cannot be
    // written (the file is then closed).
    bool flush(std::string& error);
    // Flushes and closes the file.
    bool close(std::string& error);

private:
    struct Entry {
        engine::InputFeed feed;
        std::string on;     // a press: what it reached
        bool size = false;  // a new screen size (in feed.value), not a feed
    };
    void writeWait();
    std::string header() const;
    std::string tail() const;

    engine::Json start_;
    engine::Vec2 size_;
    bool inFrame_ = false;
    std::vector<Entry> pending_;
    std::vector<std::string> lines_;
    uint64_t frames_ = 0;   // frames begun
    uint64_t covered_ = 0;  // frames the lines account for

    int fd_ = -1;
    std::filesystem::path file_;
    size_t writtenLines_ = 0;  // lines in the file
    uint64_t lineEnd_ = 0;     // the file's length up to the end of its last line
};
